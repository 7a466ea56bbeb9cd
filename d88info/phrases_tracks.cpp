// What the reader met on a track and at a sector, the terms those of
// docs/glossary.md.
#include <cstddef>

#include "d88info/phrases.h"

namespace {

using P = TrackPhrase;

// clang-format off
constexpr PhraseRow<TrackPhrase> kTrackPhrases[] = {
    // Why a track is absent, in its note: "absent track (entry 0)".
    {P::kAbsentTrack, {"absent track ({why})", "トラックなし ({why})"}},
    {P::kEntryZero, {"entry 0", "エントリ 0"}},
    {P::kNoSuchTrack, {"no such track", "そのトラックはない"}},
    {P::kEntryBeyondDiskSize,
     {"entry {entry} beyond disk_size {disk_size}",
      "エントリ {entry} がディスクサイズ {disk_size} を超える"}},
    {P::kEntryPastEnd,
     {"entry {entry} at offset {offset}, past the end of the file",
      "エントリ {entry} が指すオフセット {offset} はファイルの終わりより後ろ"}},
    {P::kEntryBeyondLimit,
     {"entry {entry} at offset {offset}, {beyond}",
      "エントリ {entry} が指すオフセット {offset} は{beyond}"}},
    // Where a track's walk ended early.
    {P::kEndsBeforeRecord,
     {"the file ends before record {record} of the track",
      "トラックのレコード {record} の前でファイルが終わる"}},
    {P::kEndsInHeader,
     {"the file ends inside the header of record {record} of the track ({held} of {size} bytes)",
      "トラックのレコード {record} のセクタヘッダの途中でファイルが終わる ({size} バイト中 {held} バイト)"}},
    {P::kHeaderBeyondLimit,
     {"the header of record {record} of the track, at offset {offset}, ends {beyond}",
      "トラックのレコード {record} のセクタヘッダ (オフセット {offset}) の終わりが{beyond}"}},
    {P::kCountZero,
     {"record {record} of the track says sector count 0, where the reader stops",
      "トラックのレコード {record} のセクタ数が 0 で、読み取りはそこで止まる"}},
    {P::kEndsInData,
     {"the file ends inside the data of record {record} of the track",
      "トラックのレコード {record} のデータの途中でファイルが終わる"}},
    // Why a present track is not regular.
    {P::kRecordCountNot,
     {"{records}, not {regular}", "レコードが {records:n} 個 ({regular} 個ではない)"}},
    {P::kOtherCylinderOrHead,
     {"record {record} is {id}, another cylinder or head",
      "レコード {record} が {id} で、シリンダかヘッドが違う"}},
    {P::kOtherSizeCode,
     {"record {record} is {id}, not N{n}", "レコード {record} が {id} で、N{n} ではない"}},
    {P::kOutsideRange,
     {"record {record} is {id}, outside R{first}-{last}",
      "レコード {record} が {id} で、R{first}-{last} の範囲外"}},
    {P::kSecondR,
     {"record {record} is {id}, a second R{r}", "レコード {record} が {id} で、2 つ目の R{r}"}},
    {P::kDataNot,
     {"record {record} ({id}) holds {size} data bytes, not {regular}",
      "レコード {record} ({id}) のデータが {size} バイトで、{regular} バイトではない"}},
    // Why a track is short of data.
    {P::kDataFewer,
     {"record {record} ({id}) holds {size} data bytes, fewer than {full}",
      "レコード {record} ({id}) のデータが {size} バイトで、{full} バイトに足りない"}},
    {P::kRecordReadFailed,
     {"the read of record {record} of the track failed at offset {offset}: {reason}",
      "トラックのレコード {record} の読み込みがオフセット {offset} で失敗した: {reason}"}},
    // Why the reader delivered fewer bytes of a sector than were needed.
    {P::kPastLastTrack,
     {"track index {index} is past the last track", "トラック番号 {index} は最後のトラックより後ろ"}},
    {P::kDataReadFailed,
     {"the read of its record's data failed at offset {offset}: {reason}",
      "レコードのデータの読み込みがオフセット {offset} で失敗した: {reason}"}},
    {P::kNoRecordWithId, {"no record with this ID", "この ID のレコードがない"}},
    {P::kRecordIsThere, {"a record {id} is there", "{id} のレコードはある"}},
    {P::kEndsInItsData,
     {"the file ends inside its record's data: {held} of its {size} data bytes are there",
      "レコードのデータの途中でファイルが終わる: データ {size} バイト中 {held} バイトしかない"}},
    {P::kItsDataFewer,
     {"its record holds {size} data bytes, fewer than {needed}",
      "レコードのデータが {size} バイトで、{needed} バイトに足りない"}},
    {P::kItsReadFailed, {"the read of its record failed", "レコードの読み込みに失敗した"}},
    // The sector a search was for, then why it fell short.
    {P::kAtSector, {"track {track} {id}: {fact}", "トラック {track} {id}: {fact}"}},
    // What became of a cut that is not whole.
    {P::kCutReason, {"{outcome}: {reason}", "{outcome}: {reason}"}},
    {P::kCutReasonRead,
     {"{outcome}: {read} of {wanted}; stopped at {reason}",
      "{outcome}: {wanted:n} セクタ中 {read} セクタ。停止位置 {reason}"}},
};
// clang-format on

static_assert(PhrasesInOrder(kTrackPhrases),
              "kTrackPhrases: one row per TrackPhrase, in order, each in both languages with "
              "the same placeholders");

}  // namespace

const Worded& PhraseOf(TrackPhrase phrase) {
  return kTrackPhrases[static_cast<std::size_t>(phrase)].words;
}
