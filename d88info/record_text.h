// The records of a track as d88info's listing and JSON write them: one
// range where they are the plain records of one track ("R1-16 N1"), each
// record's C/H/R/N and what differs otherwise, and where a walk starts
// among the file's shared records.
#ifndef D88CUT_D88INFO_RECORD_TEXT_H_
#define D88CUT_D88INFO_RECORD_TEXT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "d88info/model.h"
#include "d88info/said.h"

// Whether the listing gives a walk's records (all of them) as one range,
// "R1-16 N1": one C, H and N, consecutive R, the bytes their N gives and
// the count of the walk, and the walk ended at the count.
bool RecordsAreOneRange(const std::vector<RecordInfo>& records, const TrackWalk& walk);

// Whether RecordsText of the track wants its records (read again): a
// present track whose records are listed with it, not as one range.
bool RecordsTextReadsRecords(const TrackInfo& track);

// The records of a present track as the track listing gives them after
// its count, a blank between them: "R1-16 N1", or each record with what
// differs, given its records (where RecordsTextReadsRecords); empty where
// the track has none. Where they are among the file's shared records,
// where its walk starts among them: "shared records from offset 960",
// after its range where it is one. The JSON's records_text.
std::string RecordsText(const TrackInfo& track, const std::vector<RecordInfo>& records,
                        Language language);

// C/H/R/N, then what differs from a plain record of a walk of so many
// records: its data size where it is not 128 << N, the bytes the file
// holds where it ends inside, and its sector count where it is not
// records (-1: always).
std::string RecordText(const RecordInfo& record, std::int32_t records, Language language);

// Records equal in every field read the same: a run of them is written
// once, with its length.
bool SameRecord(const RecordInfo& a, const RecordInfo& b);

#endif  // D88CUT_D88INFO_RECORD_TEXT_H_
