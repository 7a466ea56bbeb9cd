// D88Reader driven directly: the fuzzer picks a file and a sequence of
// operations with any arguments; the results must keep the reader's
// promises, and no read may touch a byte past its destination (each
// destination is an allocation of exactly the length given).
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "disk/d88_reader.h"
#include "fuzz/fuzz_scratch.h"

namespace {

std::string g_path;

void Check(bool promise) {
  if (!promise) std::abort();
}

std::unique_ptr<std::uint8_t[]> Destination(std::int32_t length) {
  return std::unique_ptr<std::uint8_t[]>(new std::uint8_t[length > 0 ? length : 0]);
}

std::int32_t AnyIndex(FuzzedDataProvider& in, std::int32_t low, std::int32_t high) {
  // Mostly values near the valid range, now and then any 32-bit value.
  if (in.ConsumeIntegralInRange<int>(0, 15) == 0) return in.ConsumeIntegral<std::int32_t>();
  return in.ConsumeIntegralInRange<std::int32_t>(low, high);
}

// A track index and sector ID, each near its valid range or anything.
struct SectorArgs {
  std::int32_t track;
  std::int32_t c;
  std::int32_t h;
  std::int32_t r;
  std::int32_t n;
};

SectorArgs AnySector(FuzzedDataProvider& in, std::int32_t n_low, std::int32_t n_high) {
  SectorArgs args;
  args.track = AnyIndex(in, -2, kTrackCount + 2);
  args.c = AnyIndex(in, -1, 256);
  args.h = AnyIndex(in, -1, 256);
  args.r = AnyIndex(in, -1, 256);
  args.n = AnyIndex(in, n_low, n_high);
  return args;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_path = fuzz_scratch::Make("d88cut-fuzz-reader") + "/input.d88";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::vector<std::uint8_t> file =
      in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, 1 << 16));
  fuzz_scratch::WriteFile(g_path, file.data(), file.size());

  D88Reader reader;
  Check(reader.Open(g_path.c_str()));
  Check(reader.ImageCount() >= 0 && reader.ImageCount() <= kMaxImages);
  for (int op = 0; op < 24 && in.remaining_bytes() > 0; ++op) {
    switch (in.ConsumeIntegralInRange<int>(0, 6)) {
      case 0: {
        const std::int32_t index = AnyIndex(in, -2, kMaxImages + 2);
        const bool selected = reader.SelectImage(index);
        Check(reader.CurrentImage() == (selected ? index : -1));
        Check(std::strlen(reader.Title()) <= 16);
        Check(selected ? (reader.MediaType() >= 0 && reader.MediaType() <= 255)
                       : reader.MediaType() == -1);
        break;
      }
      case 1: {
        const SectorArgs at = AnySector(in, -1, 256);
        const std::int32_t length = in.ConsumeIntegralInRange<std::int32_t>(-16, 70000);
        auto dest = Destination(length);
        const std::int32_t got =
            reader.ReadSector(at.track, at.c, at.h, at.r, at.n, dest.get(), length);
        Check(got >= 0 && got <= (length > 0 ? length : 0));
        break;
      }
      case 2: {
        const SectorArgs at = AnySector(in, -2, 25);
        const std::int32_t length = in.ConsumeIntegralInRange<std::int32_t>(-16, 4096);
        auto dest = Destination(length);
        const std::int32_t got =
            reader.ReadSectors(at.track, at.c, at.h, at.r, at.n, dest.get(), length);
        Check(got >= 0 && got <= (length > 0 ? length : 0));
        if (got != length && got != 0) {
          Check(at.n >= 0 && at.n <= 23 && got % (128 << at.n) == 0);
        }
        break;
      }
      case 3: {
        const std::int32_t track = AnyIndex(in, -2, kTrackCount + 2);
        const std::int32_t length = in.ConsumeIntegralInRange<std::int32_t>(-16, 70000);
        auto dest = Destination(length);
        const std::int32_t got = reader.ReadTrackIds(track, dest.get(), length);
        Check(got >= 0 && got % 4 == 0 && got <= (length > 0 ? length : 0));
        break;
      }
      case 4:
        reader.SetSectorRange(AnyIndex(in, -1, 256), AnyIndex(in, -1, 256));
        break;
      case 5:
        reader.Close();
        Check(reader.ImageCount() == 0 && reader.CurrentImage() == -1);
        Check(!reader.SelectImage(0));
        break;
      default:
        Check(reader.Open(g_path.c_str()));
        break;
    }
  }
  return 0;
}
