// The lines and labels of d88info's text, its track listing and its map,
// the terms those of docs/glossary.md.
#include <cstddef>

#include "d88info/phrases.h"

namespace {

using P = ViewPhrase;

// clang-format off
constexpr PhraseRow<ViewPhrase> kViewPhrases[] = {
    // The summary.
    {P::kFileLine, {"file {path}: {size}, {images}\n", "ファイル {path}: {size}、{images}\n"}},
    {P::kImageLine,
     {"image {image}: offset {offset}, disk_size {disk_size}, media {media}, title {title}\n",
      "イメージ {image}: オフセット {offset}、ディスクサイズ {disk_size}、メディア {media}、"
      "タイトル {title}\n"}},
    {P::kNoTitle, {"(none)", "(なし)"}},
    {P::kVerdictDisk,
     {"  d88cut: disk {disk} (identification byte {byte})\n", "  d88cut: Disk {disk} (識別バイト {byte})\n"}},
    {P::kVerdictNone, {"  d88cut: no verdict: {reason}\n", "  d88cut: 判定なし: {reason}\n"}},
    {P::kVerdictNotRecognised,
     {"  d88cut: not recognised: {reason}\n", "  d88cut: 認識できない: {reason}\n"}},
    {P::kTracksPresent, {"  tracks: {count} present\n", "  トラック: {count} 本あり\n"}},
    {P::kTracksPresentAt,
     {"  tracks: {count} present, {ranges}\n", "  トラック: {count} 本あり、{ranges}\n"}},
    {P::kSummaryLine, {"  {label}: {ranges}\n", "  {label}: {ranges}\n"}},
    {P::kCutsWhole,
     {"  cuts: {whole} of {all} files whole\n", "  切り出し: {all} 個中 {whole} 個のファイルが完全\n"}},
    {P::kCutLine, {"  {name}: {reason}\n", "  {name}: {reason}\n"}},
    // The track listing (--tracks).
    {P::kTrackAbsent,
     {"  track {index} C{c} H{h}: entry {entry}, {note}\n",
      "  トラック {index} C{c} H{h}: エントリ {entry}、{note}\n"}},
    {P::kTrackPresent,
     {"  track {index} C{c} H{h}: entry {entry}, {sectors}:\n",
      "  トラック {index} C{c} H{h}: エントリ {entry}、{sectors}:\n"}},
    {P::kTrackPresentWith,
     {"  track {index} C{c} H{h}: entry {entry}, {sectors}: {records}\n",
      "  トラック {index} C{c} H{h}: エントリ {entry}、{sectors}: {records}\n"}},
    {P::kTrackNote, {"    {state}: {note}\n", "    {state}: {note}\n"}},
    {P::kSharedRecords,
     {"shared records: {count}, each listed once for every track whose walk meets it\n",
      "共有レコード: {count} 個。複数のトラックがたどるレコードを、それぞれ 1 回だけ示す\n"}},
    {P::kSharedAt, {"  offset {offset}:", "  オフセット {offset}:"}},
    // A record, after its C/H/R/N: what differs from a plain one.
    {P::kRecordInFile, {"{held} of {size} in the file", "ファイルにあるのは {size} 中 {held}"}},
    {P::kRecordCount, {"count {count}", "セクタ数 {count}"}},
    {P::kRecordExtras, {", ", "、"}},
    {P::kSharedFrom, {"shared records from offset {offset}", "オフセット {offset} からの共有レコード"}},
    {P::kRangeShared,
     {"{range}, shared records from offset {offset}", "{range}、オフセット {offset} からの共有レコード"}},
    // How every track of the set's disks is laid out, and a legend that
    // names it.
    {P::kLayout, {"R{first}-{last} N{n}, {size} each", "R{first}-{last} N{n}、各 {size}"}},
    {P::kWithLayout, {"{legend} ({layout})", "{legend} ({layout})"}},
    // The map (--map): its line, the labels of its rows, its legend's.
    {P::kMapLine,
     {"  map: cylinders 0-{last} across, heads 0 and 1 down\n",
      "  マップ: 横にシリンダ 0-{last}、縦にヘッド 0 と 1\n"}},
    {P::kMapHead, {"    head {head} ", "    ヘッド {head} "}},
    {P::kMapCuts, {"      cuts ", "    切り出し "}},
    {P::kLegend, {"  legend: ", "  凡例: "}},
};
// clang-format on

static_assert(PhrasesInOrder(kViewPhrases),
              "kViewPhrases: one row per ViewPhrase, in order, each in both languages with the "
              "same placeholders");

}  // namespace

const Worded& PhraseOf(ViewPhrase phrase) {
  return kViewPhrases[static_cast<std::size_t>(phrase)].words;
}
