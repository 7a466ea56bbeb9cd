// D88Reader driven directly: the fuzzer picks a file and a sequence of
// operations with any arguments; the results and the report of each walk
// must keep the reader's promises, and no read may touch a byte past its
// destination (each destination is an allocation of exactly the length
// given). Now and then the file is cut short while it is open, so that
// reads past the cut fail: a failure is reported only there, never as the
// file's end, and the file is said to have changed.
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

// Where the open file was cut short since it was opened, or -1: the
// bytes before the cut are all still there, and only a read of those past
// it can fail.
std::int64_t g_cut_at = -1;

// A read failure reported for bytes from at on (count of them): the file
// was cut, the bytes lie past the cut and within the size at open, and the
// system gave no reason (the file just ended).
bool FailureFits(const D88Reader& reader, const ReadFailure& failure, std::int64_t at,
                 std::int64_t count) {
  return g_cut_at >= 0 && failure.offset >= g_cut_at && failure.offset >= at &&
         failure.offset < at + count && failure.offset < reader.FileSize() && failure.error == 0;
}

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

// The track and ID of each record the last walk met (the first 64), so
// that a search can seek what is there: four ID bytes drawn at random
// almost never match a record.
struct MetRecords {
  std::vector<SectorArgs> ids;
};

void NoteWalk(const D88Reader& reader, MetRecords* met) {
  const WalkReport& report = reader.LastWalk();
  met->ids.clear();
  for (std::int32_t i = 0; i < report.records && i < 64; ++i) {
    const TrackEntry& record = reader.WalkedRecord(i);
    met->ids.push_back(SectorArgs{report.track_index, record.c, record.h, record.r, record.n});
  }
}

SectorArgs AnySector(FuzzedDataProvider& in, std::int32_t n_low, std::int32_t n_high,
                     const MetRecords& met) {
  if (!met.ids.empty() && in.ConsumeIntegralInRange<int>(0, 3) == 0) {
    return met.ids[in.ConsumeIntegralInRange<std::size_t>(0, met.ids.size() - 1)];
  }
  SectorArgs args;
  args.track = AnyIndex(in, -2, kTrackCount + 2);
  args.c = AnyIndex(in, -1, 256);
  args.h = AnyIndex(in, -1, 256);
  args.r = AnyIndex(in, -1, 256);
  args.n = AnyIndex(in, n_low, n_high);
  return args;
}

// A listing's length: now and then room for a few IDs only, so that a
// track fills the list.
std::int32_t AnyListLength(FuzzedDataProvider& in) {
  if (in.ConsumeIntegralInRange<int>(0, 3) == 0) {
    return in.ConsumeIntegralInRange<std::int32_t>(0, 64);
  }
  return in.ConsumeIntegralInRange<std::int32_t>(-16, 70000);
}

// How a walk of a search (ReadSector, ReadSectors, WalkTrack) or of a
// listing (ReadTrackIds) may end.
bool SearchEnd(WalkStop stop) {
  return stop == WalkStop::kFound || stop == WalkStop::kCountReached ||
         stop == WalkStop::kCountZero || stop == WalkStop::kFileEnds ||
         stop == WalkStop::kOffsetLimit || stop == WalkStop::kRecordReadFailed ||
         stop == WalkStop::kDataReadFailed;
}
bool ListingEnd(WalkStop stop) {
  return stop == WalkStop::kCountReached || stop == WalkStop::kFileEnds ||
         stop == WalkStop::kOffsetLimit || stop == WalkStop::kListFull ||
         stop == WalkStop::kRecordReadFailed;
}

// Whether the report names the record it found (its data read, or not).
bool FoundRecord(WalkStop stop) {
  return stop == WalkStop::kFound || stop == WalkStop::kDataReadFailed;
}

// Where the selected image's track stands, or by which rule it is absent,
// from its entry as the file holds it: 0; negative or beyond disk_size; at
// or past the end of the file; past 2^31 - 1. False where the entry can no
// longer be read, the file cut short since.
bool PlaceOf(D88Reader& reader, std::int32_t track, WalkReport* placed) {
  WalkReport& place = *placed;
  place = WalkReport{WalkStop::kNotWalked, track, -1, 0, -1, -1};
  if (track < 0 || track >= kTrackCount) {
    place.stop = WalkStop::kNoSuchTrack;
    return true;
  }
  std::uint8_t bytes[4];
  const std::int32_t at = reader.ImageOffset() + kHeaderTrackOffsetsOffset + 4 * track;
  const ReadFailure before = reader.FirstReadFailure();
  if (reader.ReadBytesAt(at, bytes, 4) != 4) {
    // Bytes of the header the scan read whole: only a cut takes them. The
    // reader keeps its first failure: this one, or an earlier read's.
    const ReadFailure& first = reader.FirstReadFailure();
    Check(g_cut_at >= 0 && at + 4 > g_cut_at &&
          (ReadFailed(before) ? first.offset == before.offset : FailureFits(reader, first, at, 4)));
    return false;
  }
  const std::int32_t entry = DecodeLe32(bytes);
  if (entry == 0) {
    place.stop = WalkStop::kEntryZero;
  } else if (entry < 0 || entry > reader.Header().disk_size) {
    place.stop = WalkStop::kEntryBeyondDiskSize;
  } else {
    const FileOffset first_record = OffsetAfter(reader.ImageOffset(), entry);
    place.first_record = first_record.value;
    if (place.first_record >= reader.FileSize()) {
      place.stop = WalkStop::kTrackPastEndOfFile;
    } else if (!first_record.in_range) {
      place.stop = WalkStop::kTrackBeyondOffsetLimit;
    }
  }
  place.next_position = place.first_record;
  return true;
}

// The promises of the report of the operation just made (a search, or a
// listing): a track not walked met no record; a walked one's records stand
// back to back from its first record in stored order, the report's
// next_position after the last of them; the record found is one of those
// met. Then the report's track (for ReadSectors, that of its last sector)
// is located again, which must tell the same of where it stands or by
// which rule it is absent.
void CheckReport(D88Reader& reader, bool search) {
  const WalkReport report = reader.LastWalk();
  // A promise broken is said with the stop in the words d88info gives it.
  const auto holds = [&report](bool promise) {
    if (promise) return;
    std::fprintf(stderr, "fuzz_reader: the report of a walk of track %d stopped at \"%s\"\n",
                 static_cast<int>(report.track_index), StopName(report.stop));
    std::abort();
  };
  if (report.stop != WalkStop::kNotWalked && report.stop != WalkStop::kNoSuchTrack) {
    holds(report.track_index >= 0 && report.track_index < kTrackCount);
  }
  holds(report.records >= 0);
  if (search) holds(report.records <= kDirectoryCapacity);
  holds(FoundRecord(report.stop) ? report.found >= 0 && report.found < report.records
                                 : report.found == -1);
  // A failed read where the bytes are: the record after those met, or the
  // data of the one found; and nowhere else.
  if (report.stop == WalkStop::kRecordReadFailed) {
    holds(FailureFits(reader, report.failure, report.next_position, kSectorHeaderSize));
  } else if (report.stop == WalkStop::kDataReadFailed) {
    const TrackEntry& found = reader.WalkedRecord(report.found);
    holds(FailureFits(reader, report.failure, std::int64_t{found.position} + kSectorHeaderSize,
                      found.data_size));
  } else {
    holds(!ReadFailed(report.failure));
  }
  if (IsReadFailure(report.stop)) holds(ReadFailed(reader.FirstReadFailure()));
  if (report.stop == WalkStop::kNotWalked || IsAbsentTrack(report.stop)) {
    // Nothing walked: the track stands where it would start, or nowhere.
    holds(report.records == 0 && report.next_position == report.first_record);
    const bool placed = report.stop == WalkStop::kTrackPastEndOfFile ||
                        report.stop == WalkStop::kTrackBeyondOffsetLimit;
    if (placed) holds(report.first_record > 0);
    if (IsAbsentTrack(report.stop) && !placed) holds(report.first_record == -1);
    if (report.stop == WalkStop::kNotWalked) return;
  } else {
    holds(search ? SearchEnd(report.stop) : ListingEnd(report.stop));
    holds(report.first_record > 0 && report.first_record <= kLargestOffset);
    holds(report.next_position >= report.first_record);
    const std::int32_t kept =
        report.records < kDirectoryCapacity ? report.records : kDirectoryCapacity;
    std::int64_t at = report.first_record;
    for (std::int32_t i = 0; i < kept; ++i) {
      const TrackEntry& record = reader.WalkedRecord(i);
      holds(record.position == at);
      at = std::int64_t{record.position} + kSectorHeaderSize + record.data_size;
    }
    if (kept == report.records) holds(report.next_position == at);
  }
  const std::int64_t located = reader.LocateTrack(report.track_index);
  const WalkReport& where = reader.LastWalk();
  if (IsAbsentTrack(report.stop)) {
    holds(located == -1 && where.stop == report.stop && where.first_record == report.first_record);
  } else {
    holds(located == report.first_record && where.stop == WalkStop::kNotWalked);
  }
  WalkReport place;
  if (reader.CurrentImage() >= 0 && PlaceOf(reader, report.track_index, &place)) {
    holds(where.stop == place.stop && where.first_record == place.first_record &&
          where.next_position == place.next_position);
  }
}

// The promises of the report of the run just read from at, length bytes,
// which yielded got: the run as asked, the range the reader steps by, the
// sectors the length spans, those read whole and their bytes, and the
// sector it stopped at, the one after the sectors read whole.
void CheckRun(const D88Reader& reader, const SectorArgs& at, std::int32_t length,
              std::int32_t got) {
  const RunReport& run = reader.LastRun();
  Check(run.first.track_index == at.track && run.first.c == at.c && run.first.h == at.h &&
        run.first.r == at.r && run.n == at.n && run.bytes_read == got);
  if (length <= 0) {
    Check(run.stop == RunStop::kNothingAsked);
    return;
  }
  if (at.n < 0 || at.n > kLargestSizeCode) {
    Check(run.stop == RunStop::kSizeCodeOutOfRange && got == 0);
    return;
  }
  const std::int64_t size = SectorSize(at.n);
  Check(run.sectors_wanted == (length + size - 1) / size);
  // A run stopped by a failed read says so; its last search says where.
  const bool read_failed = IsReadFailure(reader.LastWalk().stop);
  Check(run.stop == (got == length ? RunStop::kWhole
                     : read_failed ? RunStop::kReadFailed
                                   : RunStop::kSectorShort));
  Check(run.sectors_read == (got + size - 1) / size && run.sectors_read <= run.sectors_wanted);
  Check(run.stop == RunStop::kWhole ? run.chunk == 0
                                    : run.chunk == (length - got < size ? length - got : size));
  RunPosition position = run.first;
  for (std::int32_t i = 0; i < run.sectors_read; ++i) {
    StepToNextSector(&position, run.first_sector, run.last_sector);
  }
  Check(run.stopped_at.track_index == position.track_index && run.stopped_at.c == position.c &&
        run.stopped_at.h == position.h && run.stopped_at.r == position.r);
  if (run.stop == RunStop::kSectorShort || run.stop == RunStop::kReadFailed) {
    const WalkReport& report = reader.LastWalk();
    Check(report.track_index == position.track_index);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_path = fuzz_scratch::Make("d88cut-fuzz-reader") + "/input.d88";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::vector<std::uint8_t> bytes =
      in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, 1 << 16));
  // The bytes once or up to four times over: a file longer than the
  // reader's window makes it read again as the operations go on, so that
  // a read past a cut reaches the system, and fails.
  std::vector<std::uint8_t> file;
  for (int copies = in.ConsumeIntegralInRange<int>(1, 4); copies > 0; --copies) {
    file.insert(file.end(), bytes.begin(), bytes.end());
  }
  fuzz_scratch::WriteFile(g_path, file.data(), file.size());

  D88Reader reader;
  MetRecords met;
  g_cut_at = -1;
  Check(reader.Open(g_path.c_str()));
  Check(reader.ImageCount() >= 0 && reader.ImageCount() <= kMaxImages);
  // The first image selected, as the tools begin: the operations meet its
  // tracks from the start (Close, Open and a selection that fails still
  // leave none selected).
  Check(reader.SelectImage(0) == (reader.ImageCount() > 0));
  for (int op = 0; op < 24 && in.remaining_bytes() > 0; ++op) {
    switch (in.ConsumeIntegralInRange<int>(0, 9)) {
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
        const SectorArgs at = AnySector(in, -1, 256, met);
        const std::int32_t length = in.ConsumeIntegralInRange<std::int32_t>(-16, 70000);
        auto dest = Destination(length);
        const std::int32_t got =
            reader.ReadSector(at.track, at.c, at.h, at.r, at.n, dest.get(), length);
        Check(got >= 0 && got <= (length > 0 ? length : 0));
        const WalkReport& report = reader.LastWalk();
        Check(report.track_index == at.track);
        if (got > 0) {
          Check(FoundRecord(report.stop));
          Check(got <= reader.WalkedRecord(report.found).data_size);
        }
        NoteWalk(reader, &met);
        CheckReport(reader, true);
        break;
      }
      case 2: {
        const SectorArgs at = AnySector(in, -2, 25, met);
        const std::int32_t length = in.ConsumeIntegralInRange<std::int32_t>(-16, 4096);
        auto dest = Destination(length);
        const std::int32_t got =
            reader.ReadSectors(at.track, at.c, at.h, at.r, at.n, dest.get(), length);
        Check(got >= 0 && got <= (length > 0 ? length : 0));
        if (got != length && got != 0) {
          Check(at.n >= 0 && at.n <= kLargestSizeCode && got % SectorSize(at.n) == 0);
        }
        CheckRun(reader, at, length, got);
        // The report is the last sector's search: found whole where the
        // run was read to its length.
        const WalkReport& report = reader.LastWalk();
        if (length <= 0 || at.n < 0 || at.n > kLargestSizeCode) {
          Check(report.stop == WalkStop::kNotWalked && report.track_index == at.track);
        } else if (got == length) {
          Check(report.stop == WalkStop::kFound);
        }
        NoteWalk(reader, &met);
        CheckReport(reader, true);
        break;
      }
      case 3: {
        const std::int32_t track = AnyIndex(in, -2, kTrackCount + 2);
        const std::int32_t length = AnyListLength(in);
        auto dest = Destination(length);
        const std::int32_t got = reader.ReadTrackIds(track, dest.get(), length);
        Check(got >= 0 && got % 4 == 0 && got <= (length > 0 ? length : 0));
        // Every record met is listed, with the ID the report keeps of it.
        const WalkReport& report = reader.LastWalk();
        Check(report.track_index == track && report.records == got / 4);
        for (std::int32_t i = 0; i < report.records && i < kDirectoryCapacity; ++i) {
          const TrackEntry& record = reader.WalkedRecord(i);
          const std::uint8_t* id = dest.get() + 4 * i;
          Check(id[0] == record.c && id[1] == record.h && id[2] == record.r && id[3] == record.n);
        }
        NoteWalk(reader, &met);
        CheckReport(reader, false);
        break;
      }
      case 4:
        reader.SetSectorRange(AnyIndex(in, -1, 256), AnyIndex(in, -1, 256));
        break;
      case 5:
        reader.Close();
        Check(reader.ImageCount() == 0 && reader.CurrentImage() == -1);
        // No selection survives the file.
        Check(reader.Title()[0] == '\0' && reader.ImageOffset() == -1 &&
              reader.Header().disk_size == 0 && reader.MediaType() == -1 &&
              reader.Header().track_offsets[0] == 0);
        // Nor the reports of what was read of it.
        Check(reader.LastWalk().stop == WalkStop::kNotWalked && reader.LastWalk().records == 0 &&
              reader.LastRun().sectors_wanted == 0 && reader.LastRun().bytes_read == 0);
        Check(!reader.SelectImage(0));
        break;
      case 6:
        Check(reader.Open(g_path.c_str()));
        // The file as it stands now: nothing failed of it, nor changed.
        g_cut_at = -1;
        Check(!ReadFailed(reader.FirstReadFailure()) && !reader.FileChanged());
        break;
      case 9: {
        // The open file cut short: the reader still reads it as the size
        // it had, and from now on it has changed.
        const std::int64_t size = reader.FileSize();
        if (size <= 0) break;
        const std::int64_t cut = in.ConsumeIntegralInRange<std::int64_t>(0, size - 1);
        Check(truncate(g_path.c_str(), cut) == 0);
        if (g_cut_at < 0 || cut < g_cut_at) g_cut_at = cut;
        Check(reader.FileChanged());
        break;
      }
      case 7: {
        const std::int32_t track = AnyIndex(in, -2, kTrackCount + 2);
        const std::int32_t walked = reader.WalkTrack(track);
        const WalkReport& report = reader.LastWalk();
        Check(report.track_index == track && walked == report.records);
        Check(report.stop != WalkStop::kFound);
        NoteWalk(reader, &met);
        CheckReport(reader, true);
        break;
      }
      default: {
        const std::int32_t track = AnyIndex(in, -2, kTrackCount + 2);
        const std::int64_t located = reader.LocateTrack(track);
        const WalkReport& report = reader.LastWalk();
        Check(report.track_index == track && report.records == 0 && report.found == -1);
        Check(located == -1
                  ? IsAbsentTrack(report.stop) || report.stop == WalkStop::kNotWalked
                  : report.stop == WalkStop::kNotWalked && report.first_record == located &&
                        report.next_position == located);
        CheckReport(reader, true);
        break;
      }
    }
  }
  // What failed, failed where the file was cut, and only in a file cut.
  const ReadFailure& first = reader.FirstReadFailure();
  if (ReadFailed(first)) Check(FailureFits(reader, first, first.offset, 1));
  if (g_cut_at < 0) Check(!reader.FileChanged());
  return 0;
}
