// d88info's explanations: the state of a track and why, and why the
// reader delivered fewer bytes of a sector than were needed, from what the
// reader reported of its walk and the records it met; what a read that
// failed came to. Each is said as a row of the phrases and its values
// (said.h), for the views to render in either language.
#ifndef D88CUT_D88INFO_EXPLAIN_H_
#define D88CUT_D88INFO_EXPLAIN_H_

#include <cstdint>
#include <vector>

#include "d88info/model.h"
#include "d88info/said.h"
#include "disk/d88_format.h"
#include "disk/d88_reader.h"

// What every fact says that stops at the largest offset the reader takes,
// while the file goes on past it.
Said BeyondOffsetLimit();

// Why a read of the file failed, as the system says ("Input/output
// error"), or, where it gave no reason, that the file ended there before
// the size it had when it was opened.
Said ReadFailureReason(const ReadFailure& failure);
// "a read of the file failed at offset 8192: Input/output error".
Said ReadFailureText(const ReadFailure& failure);

// The second text after the first.
Said Then(Said first, Said then);

// What holds of a walk for every track that starts where it does, from
// all of its records as the reader met them: why it is short of data,
// whether the listing gives it as one range, and its first records, as
// many as the state of a track needs (TrackWalk).
void DescribeWalk(const std::vector<RecordInfo>& records, TrackWalk* walk);

// Sets the track's state and its note: why it is not regular (nothing for
// a regular track).
void ClassifyTrack(const ImageInfo& image, TrackInfo* track);

// Why the reader delivered fewer than needed bytes of the sector id on
// the track of the report, the one its last search (report) walked, which
// met the records met: the fact.
Said SectorFact(const ImageInfo& image, const WalkReport& report, const SectorId& id,
                std::int32_t needed, const std::vector<RecordInfo>& met);

// What became of a cut that is not whole, after its name: "unreadable:
// REASON", "read in part: 2 of 3 sectors; stopped at REASON" or "read
// failed: 2 of 3 sectors; stopped at REASON".
Said CutReasonText(const CutInfo& cut);

#endif  // D88CUT_D88INFO_EXPLAIN_H_
