/*
 * Reports on each image in a D88 file: its header, what d88cut would say of it, which tracks are
 * present and, for disk 1, whether each cut can be read in full. The report is printed to stdout
 * as it is worked out and no file is written. RunD88Info opens the file once, and PrintImage must
 * select an image before the other printers run, as they all read the selected image through one
 * shared reader. They also share a data buffer and an ID buffer, which the next read overwrites.
 */
#include "tool/d88info.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "disk/d88_reader.h"
#include "tool/cut_list.h"
#include "tool/d88cut.h"
#include "tool/identify.h"

namespace {

constexpr std::int32_t kMaxListedIds = 65535;
// PROG and a cut for each music row: as many as the list's rows, the end
// row counted.
constexpr std::int32_t kMaxCuts = kMusicCutRows;

D88Reader g_info_disk;
std::uint8_t g_info_buffer[kBufferSize];
// Four bytes an ID, in the order C, H, R, N. PrintCompactIds and PrintEachId take no pointer: they
// read what the last ReadTrackIds call left here.
std::uint8_t g_ids[kMaxListedIds * 4];

void PrintTitle(const char* title) {
  for (const char* p = title; *p != '\0'; ++p) {
    // Without the cast, a byte such as 0x82 would be negative where char is signed and would print
    // as \xFFFFFF82 instead of \x82.
    const unsigned char byte = static_cast<unsigned char>(*p);
    if (byte >= 0x20 && byte <= 0x7E) {
      std::putchar(byte);
    } else {
      std::printf("\\x%02X", byte);
    }
  }
}

void PrintId(const RunPosition& at, std::int32_t n) {
  std::printf("track %d C%d H%d R%d N%d", static_cast<int>(at.track_index),
              static_cast<int>(at.c), static_cast<int>(at.h),
              static_cast<int>(at.r), static_cast<int>(n));
}

// Prints what d88cut would say of the selected image and yields its disk
// number, or kUnrecognisedDisk.
std::int32_t PrintVerdict() {
  // Tells apart the failures that share one negative disk number: 0 means no sector was found, 1
  // or 2 that it was too short to hold byte 2.
  std::int32_t id_bytes = 0;
  const std::int32_t disk_number =
      ReadDiskNumber(&g_info_disk, g_info_buffer, &id_bytes);
  std::printf("  d88cut: ");
  if (disk_number >= 0 && disk_number <= 3) {
    std::printf("disk %d (identification byte 0x%02X)\n",
                static_cast<int>(disk_number + 1),
                static_cast<unsigned>(disk_number));
  } else if (disk_number > 3) {
    std::printf("not recognised (identification byte 0x%02X)\n",
                static_cast<unsigned>(disk_number));
  } else if (g_info_disk.ReadTrackIds(kIdTrackIndex, g_ids, 4) == 0) {
    std::printf("not recognised: no track 0\n");
  } else if (id_bytes == 0) {
    std::printf("not recognised: no sector C0 H0 R1 N1 on track 0\n");
  } else {
    std::printf(
        "not recognised: identification sector holds %d data bytes, "
        "fewer than 3\n",
        static_cast<int>(id_bytes));
  }
  return disk_number;
}

// Present tracks are printed as ranges: 0, 1, 2 and 5 give "4 present, 0-2, 5". The flags are
// gathered first because the total comes before the ranges on the line.
void PrintTrackSummary() {
  bool present[kTrackCount];
  std::int32_t count = 0;
  for (std::int32_t t = 0; t < kTrackCount; ++t) {
    present[t] = g_info_disk.ReadTrackIds(t, g_ids, 4) > 0;
    if (present[t]) ++count;
  }
  std::printf("  tracks: %d present", static_cast<int>(count));
  for (std::int32_t t = 0; t < kTrackCount;) {
    if (!present[t]) {
      ++t;
      continue;
    }
    std::int32_t last = t;
    while (last + 1 < kTrackCount && present[last + 1]) ++last;
    std::printf(", %d", static_cast<int>(t));
    if (last > t) std::printf("-%d", static_cast<int>(last));
    t = last + 1;
  }
  std::printf("\n");
}

// "R1-16 N1" when the IDs are one cylinder, one head, consecutive R and
// one N in stored order; the cylinder and head are named too when they
// are not the track index's own.
bool PrintCompactIds(std::int32_t track_index, std::int32_t count) {
  // Needs count to be at least 1, which PrintTracks ensures. Nothing is printed before the whole
  // track has passed, so that on false PrintEachId can continue the same line.
  const std::uint8_t* id = g_ids;
  for (std::int32_t i = 1; i < count; ++i) {
    const std::uint8_t* next = g_ids + 4 * i;
    // The sum is an int and does not wrap at 256: R 255 followed by R 0 is not consecutive.
    if (next[0] != id[0] || next[1] != id[1] || next[3] != id[3] ||
        next[2] != id[2] + i) {
      return false;
    }
  }
  if (id[0] != track_index / 2 || id[1] != track_index % 2) {
    std::printf(" C%u H%u", id[0], id[1]);
  }
  std::printf(" R%u", id[2]);
  if (count > 1) std::printf("-%u", static_cast<unsigned>(id[2] + count - 1));
  std::printf(" N%u", id[3]);
  return true;
}

// Every ID as C/H/R/N; a stretch of one ID repeated shows once with its
// number of repeats.
void PrintEachId(std::int32_t count) {
  for (std::int32_t i = 0; i < count;) {
    const std::uint8_t* id = g_ids + 4 * i;
    // Starts at 1, the ID itself, so the outer loop always moves on. Two IDs 0/0/1/1 in a row
    // print as "0/0/1/1 x2".
    std::int32_t same = 1;
    while (i + same < count && std::memcmp(id, g_ids + 4 * (i + same), 4) == 0) {
      ++same;
    }
    std::printf(" %u/%u/%u/%u", id[0], id[1], id[2], id[3]);
    if (same > 1) std::printf(" x%d", static_cast<int>(same));
    i += same;
  }
}

void PrintTracks() {
  for (std::int32_t t = 0; t < kTrackCount; ++t) {
    const std::int32_t count =
        g_info_disk.ReadTrackIds(t, g_ids, sizeof g_ids) / 4;
    if (count == 0) continue;
    std::printf("  track %d C%d H%d: %d sector%s:", static_cast<int>(t),
                static_cast<int>(t / 2), static_cast<int>(t % 2),
                static_cast<int>(count), count == 1 ? "" : "s");
    if (!PrintCompactIds(t, count)) PrintEachId(count);
    std::printf("\n");
  }
}

// What ReadSector finds at the sector where a run stopped.
void PrintStopReason(const RunPosition& at, std::int32_t n, std::int32_t chunk) {
  // Asks for up to the whole buffer, not one chunk, to learn how much the sector really holds.
  // This overwrites the cut's data, of which only the byte count is still needed.
  const std::int32_t found = g_info_disk.ReadSector(
      at.track_index, at.c, at.h, at.r, n, g_info_buffer, kBufferSize);
  if (found == 0) {
    std::printf(", which is missing\n");
  } else {
    std::printf(", which holds %d bytes, fewer than %d\n",
                static_cast<int>(found), static_cast<int>(chunk));
  }
}

// The bytes of the cut's run that ReadSectors delivers, as d88cut reads
// them.
std::int32_t ReadCut(const CutRun& run) {
  return g_info_disk.ReadSectors(run.track_index, run.c, run.h, run.r, run.n,
                                 g_info_buffer, run.skip + run.length);
}

bool IsWhole(const CutRun& run, std::int32_t got) {
  // The test for more than 0 keeps a run that delivered nothing from counting as whole, even if
  // its wanted length were 0.
  return got > 0 && got == run.skip + run.length;
}

// Where and why a cut that is not whole stopped, got bytes into its run.
void PrintCutNotWhole(const CutRun& run, std::int32_t got) {
  const std::int32_t wanted = run.skip + run.length;
  // The sector size that N stands for: N 1 gives 256 bytes.
  const std::int32_t chunk = 128 << run.n;
  RunPosition at{run.track_index, run.c, run.h, run.r};
  if (got == 0) {
    std::printf("  %s: unreadable: first sector ", run.name);
  } else {
    // Full sectors delivered, which is also the number of steps from the run's start to the sector
    // that stopped it. With 256-byte sectors, 5120 bytes of a wanted 7680 give 20 of 30. The
    // wanted count is rounded up, so 700 bytes need 3 sectors.
    const std::int32_t read = got / chunk;
    for (std::int32_t i = 0; i < read; ++i) {
      StepToNextSector(&at, kFirstSector, kLastSector);
    }
    std::printf("  %s: read in part: %d of %d sectors; stopped at ", run.name,
                static_cast<int>(read),
                static_cast<int>((wanted + chunk - 1) / chunk));
  }
  PrintId(at, run.n);
  PrintStopReason(at, run.n, chunk);
}

void PrintCuts() {
  // The same bounds are passed to StepToNextSector in PrintCutNotWhole; if they differed, the
  // position reported would not be where the read stopped.
  g_info_disk.SetSectorRange(kFirstSector, kLastSector);
  CutRun runs[kMaxCuts];
  std::int32_t got[kMaxCuts];
  std::int32_t total = 0;
  std::int32_t whole = 0;
  // The bound is tested first, so runs is never indexed past its end.
  while (total < kMaxCuts && Disk1Cut(total, &runs[total])) {
    got[total] = ReadCut(runs[total]);
    if (IsWhole(runs[total], got[total])) ++whole;
    ++total;
  }
  std::printf("  cuts: %d of %d files whole\n", static_cast<int>(whole),
              static_cast<int>(total));
  for (std::int32_t k = 0; k < total; ++k) {
    if (!IsWhole(runs[k], got[k])) PrintCutNotWhole(runs[k], got[k]);
  }
}

void PrintImage(std::int32_t index, bool tracks) {
  if (!g_info_disk.SelectImage(index)) {
    std::printf("image %d: its header cannot be read\n", static_cast<int>(index));
    return;
  }
  std::printf("image %d: offset %d, disk_size %d, media 0x%02X, title",
              static_cast<int>(index),
              static_cast<int>(g_info_disk.ImageOffset()),
              static_cast<int>(g_info_disk.DiskSize()),
              static_cast<unsigned>(g_info_disk.MediaType()));
  if (g_info_disk.Title()[0] == '\0') {
    std::printf(" (none)\n");
  } else {
    std::printf(" ");
    PrintTitle(g_info_disk.Title());
    std::printf("\n");
  }
  const std::int32_t disk_number = PrintVerdict();
  PrintTrackSummary();
  if (disk_number == 0) PrintCuts();
  if (tracks) PrintTracks();
}

}  // namespace

int RunD88Info(int argc, char** argv) {
  const bool tracks = argc == 3 && std::strcmp(argv[1], "--tracks") == 0;
  // Accepts FILE or --tracks FILE. A lone --tracks is taken as the option with its file left out,
  // and argv[1] is not looked at unless argc shows it is there.
  if (!(argc == 2 && std::strcmp(argv[1], "--tracks") != 0) && !tracks) {
    std::fprintf(stderr, "usage: d88info [--tracks] FILE\n");
    return 1;
  }
  const char* path = argv[argc - 1];
  if (!g_info_disk.Open(path)) {
    std::fprintf(stderr, "d88info: %s: %s\n", path, std::strerror(errno));
    return 1;
  }
  const std::int32_t count = g_info_disk.ImageCount();
  for (std::int32_t i = 0; i < count; ++i) PrintImage(i, tracks);
  g_info_disk.Close();
  // An unreadable header, an unrecognised disk or a cut that is not whole is a finding of the
  // report and still gives 0.
  return 0;
}
