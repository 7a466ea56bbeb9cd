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
// "書き込み先: %s\n" (where the files are written: the image's folder)
constexpr char kWritingToMessage[] = "\x8f\x91\x82\xab\x8d\x9e\x82\xdd\x90\xe6: %s\n";

// "D88 ファイルをこのプログラムのアイコンにドロップしてください.\n"
// (drop a D88 file on this program's icon), after the usage message when
// it was started with none
constexpr char kDropHintMessage[] =
    "D88 \x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x82\xb1\x82\xcc\x83\x76\x83\x8d"
    "\x83\x4f\x83\x89\x83\x80\x82\xcc\x83\x41\x83\x43\x83\x52\x83\x93\x82\xc9\x83\x68"
    "\x83\x8d\x83\x62\x83\x76\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2.\n";

// "何かキーを押すとウィンドウを閉じます.\n" (press any key to close the
// window), last, before it waits for the key
constexpr char kPressAnyKeyMessage[] =
    "\x89\xbd\x82\xa9\x83\x4c\x81\x5b\x82\xf0\x89\x9f\x82\xb7\x82\xc6\x83\x45\x83\x42"
    "\x83\x93\x83\x68\x83\x45\x82\xf0\x95\xc2\x82\xb6\x82\xdc\x82\xb7.\n";

#endif  // D88CUT_DISKSET_MESSAGES_H_
