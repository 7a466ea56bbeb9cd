// What the gathering says of a file, its scan and its images, and the
// numbers, offsets and reads every concern's texts take in; the terms
// those of docs/glossary.md.
#include <cstddef>

#include "d88info/phrases.h"

namespace {

// clang-format off
constexpr PhraseRow<NumberPhrase> kNumberPhrases[] = {
    // A stored value the reader takes as negative.
    {NumberPhrase::kReadAs, {"{value} (read as {signed})", "{value} ({signed} として読む)"}},
    // An offset the reader does not take.
    {NumberPhrase::kOutsideOffsets, {"outside 0 to {largest}", "0〜{largest} の範囲外"}},
    {NumberPhrase::kBeyondOffsetLimit,
     {"beyond the reader's offset limit of {limit}", "読み取りのオフセット上限 {limit} を超える"}},
    // A read of the file that failed, where and why.
    {NumberPhrase::kReadFailedAt,
     {"a read of the file failed at offset {offset}: {reason}",
      "ファイルの読み込みがオフセット {offset} で失敗した: {reason}"}},
    {NumberPhrase::kEndsBeforeOpenedSize,
     {"the file ends there, before the size it had when it was opened",
      "開いたときの大きさに届かずに、ファイルがそこで終わっている"}},
    {NumberPhrase::kSystemError, {"{error}", "{error}"}},
    // Two texts, the second after the first.
    {NumberPhrase::kThen, {"{first}; {then}", "{first}。{then}"}},
};
// clang-format on

static_assert(PhrasesInOrder(kNumberPhrases),
              "kNumberPhrases: one row per NumberPhrase, in order, in both languages");

using P = FilePhrase;

// clang-format off
constexpr PhraseRow<FilePhrase> kFilePhrases[] = {
    {P::kNoImage,
     {"no image: {size} bytes, fewer than {header}",
      "イメージなし: {size} バイトで、{header} バイトに足りない"}},
    {P::kDiskSizeBeyondLimit,
     {"disk_size runs {bytes} bytes {beyond}",
      "ディスクサイズの範囲が{beyond} ({bytes} バイト分)"}},
    {P::kDiskSizePastEnd,
     {"disk_size runs {bytes} bytes past the end of the file",
      "ディスクサイズの範囲がファイルの終わりを超える ({bytes} バイト分)"}},
    // Image headers past the 64 the reader takes.
    {P::kImagesReadAsMany,
     {"{images} images read, as many as d88cut reads; {then}",
      "イメージを d88cut と同じく {images} 枚まで読んだ。{then}"}},
    {P::kScanWouldGoOn,
     {"the scan would go on from offset {offset} ({headers}, then back to offset {back})",
      "スキャンはオフセット {offset} から続き ({headers}、その後オフセット {back} に戻る)"}},
    {P::kOneMoreHeader,
     {"{count} more image header follows from offset {offset}, not read",
      "オフセット {offset} からさらにイメージヘッダが {count} 個あるが、読んでいない"}},
    {P::kMoreHeaders,
     {"{count} more image headers follow from offset {offset}, not read",
      "オフセット {offset} からさらにイメージヘッダが {count} 個あるが、読んでいない"}},
    // Where the scan of images ended, when not at the file's end.
    {P::kScanStopsAtHeader,
     {"the scan stops at the image header at offset {offset}: {failure}",
      "スキャンがオフセット {offset} のイメージヘッダで止まる: {failure}"}},
    {P::kScanEndsAfterImage,
     {"the scan ends after image {image}: disk_size {disk_size} leads to offset {next}, {outside}",
      "スキャンはイメージ {image} で終わる: ディスクサイズ {disk_size} の次はオフセット {next} で、{outside}"}},
    {P::kBytesAfterLastImage,
     {"{bytes} bytes after the last image, at offset {offset}, fewer than the {header} of an image header",
      "最後のイメージの後ろ (オフセット {offset}) に {bytes} バイトあるが、イメージヘッダの {header} バイトに足りない"}},
    // A file whose tracks name more records than are kept.
    {P::kImageNotShown,
     {"image {first} is not shown: the tracks name more than {kept} records in all, more than d88info keeps",
      "イメージ {first} は表示しない: トラックが指すレコードが合わせて {kept} 個を超え、d88info が保持できる数より多い"}},
    {P::kImagesNotShown,
     {"images {first} to {last} are not shown: the tracks name more than {kept} records in all, more than d88info keeps",
      "イメージ {first}〜{last} は表示しない: トラックが指すレコードが合わせて {kept} 個を超え、d88info が保持できる数より多い"}},
    {P::kMoreRecordsThanKept,
     {"more records than d88info keeps", "レコードが d88info の保持できる数より多い"}},
    {P::kHeaderUnreadable,
     {"image {image}: its header cannot be read", "イメージ {image}: イメージヘッダを読めない"}},
    {P::kImagesAreThisOne,
     {"images {first} to {last} are this one: disk_size 0 keeps the scan at offset {offset}",
      "イメージ {first}〜{last} はこのイメージ: ディスクサイズが 0 のため、スキャンはオフセット {offset} にとどまる"}},
    // Why nothing in the file reads as a D88 image.
    {P::kFewerThanHeader,
     {"{size} bytes, fewer than the {header} of an image header",
      "{size} バイトで、イメージヘッダの {header} バイトに足りない"}},
    {P::kNoRecordFound,
     {"no track of its {images} holds a record the reader can find",
      "{images:n} 枚のイメージのどのトラックにも、読み取りで見つかるレコードがない"}},
    {P::kOtherFormat,
     {"{format}: unpack it and give the D88 file inside",
      "{format}です。展開して、中の D88 ファイルを指定してください"}},
    // What made what was read of a file not the file.
    {P::kChangedWhileRead,
     {"the file changed while it was read", "読み込みの途中でファイルが変更された"}},
    {P::kReadAgainOtherwise,
     {"its records read otherwise a second time: the file changed, or a read of it failed",
      "2 回目に読んだレコードが 1 回目と違う: ファイルが変更されたか、読み込みに失敗した"}},
    {P::kNoFileMatches, {"no file matches", "一致するファイルがない"}},
    // The verdict on an image whose identification byte names no disk.
    {P::kNamesNoDisk,
     {"identification byte {byte} names no disk of the set ({first} to {last})",
      "識別バイト {byte} は組のどのディスクでもない ({first}〜{last})"}},
    // What each file of the cut list is.
    {P::kProgramFile, {"the program file", "プログラムファイル"}},
    {P::kMusicFile, {"music file {row}", "音楽ファイル {row}"}},
};
// clang-format on

static_assert(PhrasesInOrder(kFilePhrases),
              "kFilePhrases: one row per FilePhrase, in order, each in both languages with the "
              "same placeholders");

}  // namespace

const Worded& PhraseOf(NumberPhrase phrase) {
  return kNumberPhrases[static_cast<std::size_t>(phrase)].words;
}

const Worded& PhraseOf(FilePhrase phrase) {
  return kFilePhrases[static_cast<std::size_t>(phrase)].words;
}
