// The names of the reader's stops, by which the tests, the fuzz targets
// and d88info's JSON tell its reports. Each switch names every value and
// has no default, so that -Wswitch (an error in every build) wants a name
// for a stop added.
#include <cstdint>

#include "disk/d88_reader.h"

const char* StopName(WalkStop stop) {
  switch (stop) {
    case WalkStop::kNotWalked:
      return "not walked";
    case WalkStop::kNoSuchTrack:
      return "no such track";
    case WalkStop::kEntryZero:
      return "entry 0";
    case WalkStop::kEntryBeyondDiskSize:
      return "beyond disk_size";
    case WalkStop::kTrackPastEndOfFile:
      return "past end of file";
    case WalkStop::kTrackBeyondOffsetLimit:
      return "beyond offset limit";
    case WalkStop::kFound:
      return "found";
    case WalkStop::kCountReached:
      return "count reached";
    case WalkStop::kCountZero:
      return "count 0";
    case WalkStop::kFileEnds:
      return "file ends";
    case WalkStop::kOffsetLimit:
      return "offset limit";
    case WalkStop::kListFull:
      return "list full";
    case WalkStop::kRecordReadFailed:
      return "record read failed";
    case WalkStop::kDataReadFailed:
      return "data read failed";
  }
  return "no stop";
}

const char* StopName(ScanStop stop) {
  switch (stop) {
    case ScanStop::kNotScanned:
      return "not scanned";
    case ScanStop::kFileEnds:
      return "file ends";
    case ScanStop::kImageLimit:
      return "image limit";
    case ScanStop::kStepOutOfRange:
      return "step out of range";
    case ScanStop::kStepBack:
      return "step back";
    case ScanStop::kReadFailed:
      return "read failed";
  }
  return "no stop";
}

const char* StopName(RunStop stop) {
  switch (stop) {
    case RunStop::kNothingAsked:
      return "nothing asked";
    case RunStop::kSizeCodeOutOfRange:
      return "size code out of range";
    case RunStop::kWhole:
      return "whole";
    case RunStop::kSectorShort:
      return "sector short";
    case RunStop::kReadFailed:
      return "read failed";
  }
  return "no stop";
}
