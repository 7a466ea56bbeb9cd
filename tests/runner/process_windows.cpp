// The process runner and scratch directories on Windows: a child made by
// CreateProcessW with its standard streams redirected to files, paths
// passed as UTF-8 and converted to UTF-16 at the system's door.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/runner/process.h"
#include "tests/runner/wide_path.h"

// The byte count is passed explicitly, so the length from the first call has no terminating NUL in
// it and the result holds just the converted text. Empty input returns early because
// MultiByteToWideChar rejects a length of zero.
std::wstring Widen(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

namespace {

// The reverse of Widen, by the same two calls: one to measure, one to fill. Names that the system
// hands back go through here before they reach a test.
std::string Narrow(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length,
                      nullptr, nullptr);
  return utf8;
}

// One argument as the C runtime's parser reads it back: quoted when it is
// empty or holds blanks or quotes, a backslash doubled only before a quote
// or the closing quote.
void AppendQuoted(const std::wstring& arg, std::wstring* line) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line->append(arg);
    return;
  }
  line->push_back(L'"');
  // Counts the run of backslashes not yet written, since how many to write depends on what follows
  // them. The argument a\"b comes out as "a\\\"b": one pending backslash before a quote gives 2 *
  // 1 + 1 = 3.
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line->append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    line->push_back(c);
  }
  line->append(2 * backslashes, L'\\');
  line->push_back(L'"');
}

// A handle the child inherits, for one of its standard streams.
HANDLE InheritableFile(const std::wstring& path, DWORD access, DWORD disposition) {
  // TRUE makes the handle inheritable; the child gets it only because CreateProcessW is also told
  // to inherit handles.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Works depth first, because RemoveDirectoryW takes only an empty directory. Failures are passed
// over, so a path that does not exist is simply left at that.
void RemoveTreeWide(const std::wstring& path) {
  WIN32_FIND_DATAW entry;
  const HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring full = path + L"\\" + name;
      const DWORD attributes = entry.dwFileAttributes;
      // A test's read-only file goes too; a link to a directory is
      // removed, not walked into.
      SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
      if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) RemoveTreeWide(full);
        // For a link this removes the link itself. After a recursive call the directory is
        // normally gone already, and this call then fails without effect.
        RemoveDirectoryW(full.c_str());
      } else {
        DeleteFileW(full.c_str());
      }
    } while (FindNextFileW(find, &entry));
    // The search must be closed before the directory is removed, as an open search handle keeps
    // the directory in use.
    FindClose(find);
  }
  RemoveDirectoryW(path.c_str());
}

}  // namespace

std::string MakeTempDir() {
  wchar_t base[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, base);
  // GetTempPathW returns 0 on failure and the size it needs when the buffer is too short, so both
  // cases give up here.
  if (length == 0 || length > MAX_PATH) return std::string();
  // Kept across calls, so that two calls in the same clock tick still mix in different values.
  static unsigned counter = 0;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    wchar_t name[32];
    const unsigned long long mix =
        static_cast<unsigned long long>(GetCurrentProcessId()) * 2654435761ULL ^ GetTickCount64() ^
        (static_cast<unsigned long long>(++counter) << 20) ^ attempt;
    swprintf(name, 32, L"d88cut-test-%08llx", mix & 0xFFFFFFFFULL);
    // GetTempPathW ends its path with a backslash, so the name follows directly.
    const std::wstring path = std::wstring(base) + name;
    // Creating the directory is itself the test for a free name: it fails if the name exists. Only
    // that failure is worth another attempt; any other ends the loop and yields "".
    if (CreateDirectoryW(path.c_str(), nullptr)) return Narrow(path);
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  return std::string();
}

void RemoveTree(const std::string& path) {
  if (path.empty()) return;
  RemoveTreeWide(Widen(path));
}

std::vector<std::string> ListDir(const std::string& path) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW entry;
  const HANDLE find = FindFirstFileW((Widen(path) + L"\\*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(Narrow(name));
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  // Sorted after conversion, so the order is that of the UTF-8 bytes, as in the POSIX runner. A
  // directory that can't be opened gives the same empty list as an empty one.
  std::sort(names.begin(), names.end());
  return names;
}

bool MakeHardLink(const std::string& target, const std::string& link_path) {
  // CreateHardLinkW takes the new name first and the existing file second, the reverse of this
  // function's order.
  return CreateHardLinkW(Widen(link_path).c_str(), Widen(target).c_str(), nullptr) != 0;
}

// Symbolic links need a privilege or developer mode on Windows, and FIFOs
// do not exist there: the rows that use them are POSIX matters.
bool MakeSymlink(const std::string&, const std::string&) { return false; }

bool MakeFifo(const std::string&) { return false; }

bool IsRegularFile(const std::string& path) {
  // The attributes are those of the path itself, not of a link's target, so the reparse-point bit
  // is what rules links out.
  const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes &
          (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) == 0;
}

bool IsDirectory(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
         (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

bool MakeDirectory(const std::string& path) {
  return CreateDirectoryW(Widen(path).c_str(), nullptr) != 0;
}

// Puts a CR before each LF without looking at what precedes it, as text mode does: "a\n" becomes
// "a\r\n", and "\r\n" becomes "\r\r\n".
Bytes ConsoleText(const Bytes& text) {
  Bytes console;
  for (const std::uint8_t byte : text) {
    if (byte == '\n') console.push_back('\r');
    console.push_back(byte);
  }
  return console;
}

std::string TextForAPerson(const std::string& utf8) {
  const UINT console = GetConsoleOutputCP();
  const UINT code_page = console != 0 ? console : GetOEMCP();
  // Besides sparing the work, this keeps CP_UTF8 away from the conversion below, where
  // WideCharToMultiByte does not accept a used-default flag for that code page.
  if (code_page == CP_UTF8) return utf8;
  std::string text;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // One character takes at most two UTF-16 units, a surrogate pair.
    wchar_t wide[2];
    const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data() + i,
                                          static_cast<int>(length), wide, 2);
    char bytes[8];
    BOOL defaulted = FALSE;
    // Without WC_NO_BEST_FIT_CHARS a missing character could turn into a lookalike with defaulted
    // still FALSE, and would not be escaped.
    const int got = units > 0 ? WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, wide, units,
                                                    bytes, sizeof bytes, nullptr, &defaulted)
                              : 0;
    // A valid character the code page lacks sets defaulted and goes to the escapes: é, the bytes
    // C3 A9, becomes \xC3\xA9.
    if (got > 0 && !defaulted) {
      text.append(bytes, static_cast<std::size_t>(got));
    } else {
      for (std::size_t k = 0; k < length && i + k < utf8.size(); ++k) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(utf8[i + k]));
        text += escape;
      }
    }
    i += lead < 0x80 || units > 0 ? length : 1;
  }
  return text;
}

bool RunsOnPosix() { return false; }

// Wine runs the tests' programs as it runs the tests.
bool RunsUnderEmulator() { return false; }

// Each argument brings its own leading space, so the string can be appended straight after the
// quoted program name. An empty argument still counts, as "".
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const RunOptions& options) {
  std::wstring arguments;
  for (const std::string& arg : args) {
    arguments.push_back(L' ');
    AppendQuoted(Widen(arg), &arguments);
  }
  return RunProgramWithArguments(program, arguments, options);
}

// Takes the arguments as finished command-line text and adds no quoting to them, so a caller can
// pass a tail exactly as the child should see it.
RunResult RunProgramWithArguments(const std::string& program, const std::wstring& arguments,
                                  const RunOptions& options) {
  RunResult result;
  // Windows has no per-process file-size, open-file or memory limit to
  // set, nor a /dev/full or pipes as the tests use them: the run does not happen, and the status of
  // -1 says so to whoever checks it.
  if (options.file_size_limit >= 0 || options.open_files_limit >= 0 || options.memory_limit >= 0 ||
      !options.stdout_path.empty() || options.stdout_reader_takes >= 0) {
    result.err = ToBytes("not run: a POSIX matter was asked for\n");
    return result;
  }
  const std::string capture = MakeTempDir();
  const std::wstring out_path = Widen(capture + "\\stdout");
  const std::wstring err_path = Widen(capture + "\\stderr");

  std::wstring line;
  AppendQuoted(Widen(program), &line);
  line += arguments;
  // CreateProcessW may write into its command line, so it gets a writable, NUL-terminated copy.
  std::vector<wchar_t> mutable_line(line.begin(), line.end());
  mutable_line.push_back(L'\0');

  // The runner's environment with the scenario's settings after it, each
  // NAME=VALUE ended by a NUL and the whole by another.
  std::vector<wchar_t> environment;
  // With no settings the vector stays empty and a null pointer is passed below, which gives the
  // child this process's environment unchanged.
  if (!options.environment.empty()) {
    wchar_t* own = GetEnvironmentStringsW();
    wchar_t* end = own;
    while (*end != L'\0') end += wcslen(end) + 1;
    // end stands on the block's final NUL, which is left out so that the settings can follow. For
    // A=1 and B=2 the copy stops after the NUL that ends B=2.
    environment.assign(own, end);
    FreeEnvironmentStringsW(own);
    for (const std::string& setting : options.environment) {
      const std::wstring wide = Widen(setting);
      environment.insert(environment.end(), wide.begin(), wide.end());
      environment.push_back(L'\0');
    }
    environment.push_back(L'\0');
  }

  // Reading from NUL gives end of file at once, so a child that reads its input does not wait for
  // a person.
  const HANDLE in = InheritableFile(L"NUL", GENERIC_READ, OPEN_EXISTING);
  const HANDLE out = InheritableFile(out_path, GENERIC_WRITE, CREATE_ALWAYS);
  // Merged output uses the very same handle, so both streams share one file position and do not
  // overwrite each other.
  const HANDLE err =
      options.merge_output ? out : InheritableFile(err_path, GENERIC_WRITE, CREATE_ALWAYS);
  STARTUPINFOW startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION child;
  ZeroMemory(&child, sizeof child);
  const std::wstring program_wide = Widen(program);
  const std::wstring cwd = Widen(options.cwd);
  const bool handles_ok =
      in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE;
  // If a handle or the process can't be made, status keeps its -1 and the code below still cleans
  // up.
  if (handles_ok &&
      CreateProcessW(program_wide.c_str(), mutable_line.data(), nullptr, nullptr, TRUE,
                     CREATE_UNICODE_ENVIRONMENT, environment.empty() ? nullptr : environment.data(),
                     cwd.empty() ? nullptr : cwd.c_str(), &startup, &child)) {
    // Waiting before reading is fine because the output goes to files: unlike a pipe, they need no
    // reader to keep the child from blocking.
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = 0;
    if (GetExitCodeProcess(child.hProcess, &code)) result.status = static_cast<int>(code);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
  }
  if (in != INVALID_HANDLE_VALUE) CloseHandle(in);
  if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
  // When merged, err is the handle already closed as out, and must not be closed twice.
  if (!options.merge_output && err != INVALID_HANDLE_VALUE) CloseHandle(err);
  result.out = ReadBytes(capture + "\\stdout");
  // A merged run creates no stderr file, so there is nothing to read.
  result.err = options.merge_output ? Bytes() : ReadBytes(capture + "\\stderr");
  RemoveTree(capture);
  return result;
}
