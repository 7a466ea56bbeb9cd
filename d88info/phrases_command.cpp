// d88info's command line: its usage and help, and the errors it words
// itself, the terms those of docs/glossary.md.
#include <cstddef>

#include "d88info/phrases.h"

namespace {

using P = CommandPhrase;

// clang-format off
constexpr PhraseRow<CommandPhrase> kCommandPhrases[] = {
    {P::kUsage, {"Usage: d88info [OPTION]... FILE...\n", "使い方: d88info [オプション]... ファイル...\n"}},
    {P::kHelp,
     {"Shows what each D88 file holds and what d88cut would make of every image\n"
      "in it: the file's structure, the verdict on each image and why, and for\n"
      "disk 1 the outcome of every cut. Writes no file.\n"
      "\n"
      "  --tracks   list every present track with its sector records\n"
      "  --map      draw a map of every image's tracks with the cut runs\n"
      "  --json     print one JSON document for all files instead of text\n"
      "  --utf8     show titles decoded from Shift_JIS (the default on a UTF-8\n"
      "             terminal and a Windows console; otherwise bytes outside ASCII\n"
      "             show as \\xNN)\n"
      "  -h, --help, /?\n"
      "             show this help and exit\n"
      "  --version  show the version and exit\n"
      "  --         end of options: every later argument is a file\n"
      "On Windows, * and ? in a file's name stand for the files they match.\n"
      "\n"
      "Exit status: 0 when every file was shown, 1 when any could not be opened\n"
      "or read or the output could not be written, 2 for a wrong command line.\n",
      "D88 ファイルごとに、その中身と、中の各イメージを d88cut がどう扱うかを\n"
      "表示します: ファイルの構造、各イメージの判定とその理由、Disk 1 では\n"
      "切り出しごとの結果。ファイルは書き込みません。\n"
      "\n"
      "  --tracks   あるトラックをすべて、そのセクタのレコードとともに一覧表示する\n"
      "  --map      各イメージのトラックのマップを、切り出しの範囲とともに描く\n"
      "  --json     テキストの代わりに、全ファイルを 1 つの JSON 文書で出力する\n"
      "  --utf8     タイトルを Shift_JIS から変換して表示する (UTF-8 の端末と\n"
      "             Windows のコンソールでは既定。それ以外では ASCII 以外の\n"
      "             バイトを \\xNN で表示する)\n"
      "  -h, --help, /?\n"
      "             このヘルプを表示して終了する\n"
      "  --version  バージョンを表示して終了する\n"
      "  --         オプションの終わり: これより後の引数はすべてファイル\n"
      "Windows では、ファイル名の * と ? は、それに一致するファイルを表します。\n"
      "\n"
      "終了ステータス: すべてのファイルを表示できたとき 0、開けないか読めない\n"
      "ファイルがあったとき、または出力を書き込めなかったとき 1、コマンドラインの\n"
      "誤りのとき 2。\n"}},
    {P::kUnknownOption, {"d88info: unknown option {option}\n", "d88info: 不明なオプション {option}\n"}},
    {P::kNoFileGiven, {"d88info: no file given\n", "d88info: ファイルが指定されていません\n"}},
    {P::kFileError, {"d88info: {path}: {error}\n", "d88info: {path}: {error}\n"}},
    {P::kOutputLost, {"d88info: standard output: {error}\n", "d88info: 標準出力: {error}\n"}},
};
// clang-format on

static_assert(PhrasesInOrder(kCommandPhrases),
              "kCommandPhrases: one row per CommandPhrase, in order, each in both languages with "
              "the same placeholders");

}  // namespace

// Uses the enumerator's value as the row's index, with no search and no bounds check when run:
// kUsage is 0 and takes the first row, kNoFileGiven is 3 and takes the fourth. This holds because
// the static_assert above refuses a table whose rows are not in the enum's order, so a new phrase
// needs its row at the same place as its enumerator. kCount is 6, one past the last row, and must
// not be passed. The reference is into a constant table that lasts as long as the program, so a
// caller may keep it.
const Worded& PhraseOf(CommandPhrase phrase) {
  return kCommandPhrases[static_cast<std::size_t>(phrase)].words;
}
