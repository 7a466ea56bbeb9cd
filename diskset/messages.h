// The tool's console texts, stored as the Shift_JIS (code page 932) bytes
// that are written out unchanged; the readable text stands beside each.
#ifndef D88CUT_DISKSET_MESSAGES_H_
#define D88CUT_DISKSET_MESSAGES_H_

// "Usage: %s [d88file]\n"
constexpr char kUsageMessage[] = "Usage: %s [d88file]\n";

// "ファイルをオープンできません.\n" (the file cannot be opened)
constexpr char kOpenFailedMessage[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x83\x49\x81\x5b\x83\x76"
    "\x83\x93\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1.\n";

// "ファイルを読み込めません.\n" (the file cannot be read): a read of it
// failed, once in a run whatever it met
constexpr char kReadFailedMessage[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x93\xc7\x82\xdd\x8d\x9e\x82\xdf"
    "\x82\xdc\x82\xb9\x82\xf1.\n";

// "ファイルが読み込み中に変更されました.\n" (the file was changed while it
// was being read)
constexpr char kChangedMessage[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x93\xc7\x82\xdd\x8d\x9e\x82\xdd"
    "\x92\x86\x82\xc9\x95\xcf\x8d\x58\x82\xb3\x82\xea\x82\xdc\x82\xb5\x82\xbd.\n";

// "Disk 1 を認識しました.\n" and so on (disk N recognised)
constexpr char kDisk1Message[] =
    "Disk 1 \x82\xf0\x94\x46\x8e\xaf\x82\xb5\x82\xdc\x82\xb5\x82\xbd.\n";
constexpr char kDisk2Message[] =
    "Disk 2 \x82\xf0\x94\x46\x8e\xaf\x82\xb5\x82\xdc\x82\xb5\x82\xbd.\n";
constexpr char kDisk3Message[] =
    "Disk 3 \x82\xf0\x94\x46\x8e\xaf\x82\xb5\x82\xdc\x82\xb5\x82\xbd.\n";
constexpr char kDisk4Message[] =
    "Disk 4 \x82\xf0\x94\x46\x8e\xaf\x82\xb5\x82\xdc\x82\xb5\x82\xbd.\n";

// "認識できないディスクです.\n" (this disk cannot be recognised)
constexpr char kUnrecognisedMessage[] =
    "\x94\x46\x8e\xaf\x82\xc5\x82\xab\x82\xc8\x82\xa2\x83\x66\x83\x42"
    "\x83\x58\x83\x4e\x82\xc5\x82\xb7.\n";

// "cutting ... %s\n"
constexpr char kCuttingMessage[] = "cutting ... %s\n";

// "%s の一部を読み込めません.\n" (a part of it cannot be read)
constexpr char kPartReadMessage[] =
    "%s \x82\xcc\x88\xea\x95\x94\x82\xf0\x93\xc7\x82\xdd\x8d\x9e\x82\xdf"
    "\x82\xdc\x82\xb9\x82\xf1.\n";

// "%s を書き込めません.\n" (it cannot be written)
constexpr char kWriteFailedMessage[] =
    "%s \x82\xf0\x8f\x91\x82\xab\x8d\x9e\x82\xdf\x82\xdc\x82\xb9\x82\xf1.\n";

// Started from Explorer (d88cut.exe alone on its console), for each file
// dropped on it:
// "書き込み先: %s\n" (where the files are written: the folder named after
// the image, beside it)
constexpr char kWritingToMessage[] = "\x8f\x91\x82\xab\x8d\x9e\x82\xdd\x90\xe6: %s\n";

// "D88 ファイルをこのプログラムのアイコンにドロップしてください."
// (drop a D88 file on this program's icon), after the usage message when
// it was started with none
constexpr char kDropHintMessage[] =
    "D88 \x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x82\xb1\x82\xcc\x83\x76\x83\x8d"
    "\x83\x4f\x83\x89\x83\x80\x82\xcc\x83\x41\x83\x43\x83\x52\x83\x93\x82\xc9\x83\x68"
    "\x83\x8d\x83\x62\x83\x76\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2."
    " (drop a D88 file on this program's icon)\n";

// When every file dropped on it has been cut, one line for each, in the
// page's two languages: its name, what became of it in Japanese, then the
// English meaning. The first of these names how many files of disk 1 the
// folder got (twice: of how many, then the count; then the count, of how
// many, and the folder); the others why nothing was written.

// "%s: %s 個中 %s 個のファイルを書き込みました." (N of 36 files written to
// FOLDER)
constexpr char kWrittenToMessage[] =
    "%s: %s \x8c\xc2\x92\x86 %s \x8c\xc2\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0"
    "\x8f\x91\x82\xab\x8d\x9e\x82\xdd\x82\xdc\x82\xb5\x82\xbd."
    " (%s of %s files written to %s)\n";

// "%s: Disk 1 がないため何も書き込みませんでした." (there is no disk 1)
constexpr char kNoDisk1Message[] =
    "%s: Disk 1 \x82\xaa\x82\xc8\x82\xa2\x82\xbd\x82\xdf\x89\xbd\x82\xe0\x8f\x91\x82\xab"
    "\x8d\x9e\x82\xdd\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd."
    " (no disk 1: nothing written)\n";

// "%s: 書き込み先に書き込めないため何も書き込みませんでした." (its folder
// cannot be written to)
constexpr char kFolderNotWritableMessage[] =
    "%s: \x8f\x91\x82\xab\x8d\x9e\x82\xdd\x90\xe6\x82\xc9\x8f\x91\x82\xab\x8d\x9e\x82\xdf"
    "\x82\xc8\x82\xa2\x82\xbd\x82\xdf\x89\xbd\x82\xe0\x8f\x91\x82\xab\x8d\x9e\x82\xdd\x82\xdc"
    "\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd."
    " (nothing written: %s cannot be written to)\n";

// "%s: ファイルをオープンできません." (the file cannot be opened)
constexpr char kNotOpenedMessage[] =
    "%s: \x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x83\x49\x81\x5b\x83\x76\x83\x93\x82\xc5"
    "\x82\xab\x82\xdc\x82\xb9\x82\xf1."
    " (the file could not be opened)\n";

// "%s: ファイルを読み込めないため何も書き込みませんでした." (a read of the
// file failed before any disk 1 was found in it)
constexpr char kNotReadMessage[] =
    "%s: \x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x93\xc7\x82\xdd\x8d\x9e\x82\xdf"
    "\x82\xc8\x82\xa2\x82\xbd\x82\xdf\x89\xbd\x82\xe0\x8f\x91\x82\xab\x8d\x9e\x82\xdd"
    "\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd."
    " (nothing written: the file could not be read)\n";

// "%s: 書き込み先と同じ名前のファイルがあるため何も書き込みませんでした."
// (a file stands under its folder's name)
constexpr char kFolderIsFileMessage[] =
    "%s: \x8f\x91\x82\xab\x8d\x9e\x82\xdd\x90\xe6\x82\xc6\x93\xaf\x82\xb6\x96\xbc\x91\x4f"
    "\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x82\xa0\x82\xe9\x82\xbd\x82\xdf\x89\xbd"
    "\x82\xe0\x8f\x91\x82\xab\x8d\x9e\x82\xdd\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd"
    ". (nothing written: %s is a file)\n";

// "%s: 書き込み先がほかのファイルと同じため何も書き込みませんでした."
// (another file dropped with it is cut into that folder)
constexpr char kFolderSharedMessage[] =
    "%s: \x8f\x91\x82\xab\x8d\x9e\x82\xdd\x90\xe6\x82\xaa\x82\xd9\x82\xa9\x82\xcc\x83\x74"
    "\x83\x40\x83\x43\x83\x8b\x82\xc6\x93\xaf\x82\xb6\x82\xbd\x82\xdf\x89\xbd\x82\xe0\x8f\x91"
    "\x82\xab\x8d\x9e\x82\xdd\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd."
    " (nothing written: %s is another dropped file's folder)\n";

// "何かキーを押すとウィンドウを閉じます." (press any key to close the
// window), last, before it waits for the key; d88info's too
constexpr char kPressAnyKeyMessage[] =
    "\x89\xbd\x82\xa9\x83\x4c\x81\x5b\x82\xf0\x89\x9f\x82\xb7\x82\xc6\x83\x45\x83\x42"
    "\x83\x93\x83\x68\x83\x45\x82\xf0\x95\xc2\x82\xb6\x82\xdc\x82\xb7."
    " (press any key to close the window)\n";

#endif  // D88CUT_DISKSET_MESSAGES_H_
