// d88info's explanations: the state of a track and why, and why the
// reader delivered fewer bytes of a sector than were needed, in words,
// from what the reader reported of its walk and the records it met.
#ifndef D88CUT_D88INFO_EXPLAIN_H_
#define D88CUT_D88INFO_EXPLAIN_H_

#include <cstdint>
#include <string>
#include <vector>

#include "d88info/model.h"
#include "disk/d88_format.h"
#include "disk/d88_reader.h"

// The words of every fact that stops at the largest offset the reader
// takes, while the file goes on past it.
std::string BeyondOffsetLimit();

// What holds of a walk for every track that starts where it does, from
// all of its records as the reader met them: why it is short of data,
// whether the listing gives it as one range, and its first records, as
// many as the state of a track needs (TrackWalk).
void DescribeWalk(const std::vector<RecordInfo>& records, TrackWalk* walk);

// Sets the track's state and its note: why it is not regular (empty for
// a regular track).
void ClassifyTrack(const ImageInfo& image, TrackInfo* track);

// Why the reader delivered fewer than needed bytes of the sector id on
// the track of the report, the one its last search (report) walked, which
// met the records met: the fact, in words.
std::string SectorFact(const ImageInfo& image, const WalkReport& report, const SectorId& id,
                       std::int32_t needed, const std::vector<RecordInfo>& met);

// What became of a cut that is not whole, after its name: "unreadable:
// REASON", "read in part: 2 of 3 sectors; stopped at REASON" or "read
// failed: 2 of 3 sectors; stopped at REASON".
std::string CutReasonText(const CutInfo& cut);

#endif  // D88CUT_D88INFO_EXPLAIN_H_
