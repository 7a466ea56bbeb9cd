// The platform seam on Windows: UTF-8 paths as UTF-16 and back, a file's
// identity from its handle, the names that are devices.
// <windows.h> first: the headers after it need its types.
#include <windows.h>

#include <io.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "platform/windows_seam.h"

namespace platform {

// A path in UTF-8 as Windows names hold it: UTF-16 that may carry an
// unpaired surrogate, which no UTF-8 spells. Such a surrogate is spelled
// here as the three bytes UTF-8 would give its code point, both ways, so
// that every name the system gives comes back to it whole.

// The UTF-16 form of a UTF-8 string in a new buffer to be freed by the
// caller; null (errno set) when it is not UTF-8 (a byte of no sequence, an
// overlong form, a code point past U+10FFFF) or memory is short.
wchar_t* WidenAllocated(const char* utf8) {
  const std::size_t size = std::strlen(utf8);
  wchar_t* wide = static_cast<wchar_t*>(std::malloc((size + 1) * sizeof(wchar_t)));
  if (wide == nullptr) {
    errno = ENOMEM;
    return nullptr;
  }
  std::size_t out = 0;
  for (std::size_t i = 0; i < size;) {
    const unsigned lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80                    ? 1
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    std::uint32_t point = length == 1 ? lead : lead & (0x7Fu >> length);
    bool valid = length > 0 && i + length <= size;
    for (std::size_t k = 1; valid && k < length; ++k) {
      const unsigned next = static_cast<unsigned char>(utf8[i + k]);
      valid = (next & 0xC0) == 0x80;
      point = point << 6 | (next & 0x3F);
    }
    valid = valid && !(length == 3 && point < 0x800) &&
            !(length == 4 && (point < 0x10000 || point > 0x10FFFF));
    if (!valid) {
      std::free(wide);
      errno = ENOENT;
      return nullptr;
    }
    if (point >= 0x10000) {
      wide[out++] = static_cast<wchar_t>(0xD800 + ((point - 0x10000) >> 10));
      wide[out++] = static_cast<wchar_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
    } else {
      wide[out++] = static_cast<wchar_t>(point);
    }
    i += length;
  }
  wide[out] = L'\0';
  return wide;
}

// The UTF-16 form of a short UTF-8 name into out; false when it does not
// fit or is not valid UTF-8.
bool WidenShort(const char* utf8, wchar_t (&out)[kShortPath]) {
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, out, kShortPath) > 0;
}

// The UTF-8 form of a UTF-16 string, an unpaired surrogate included.
std::string Utf8Of(const wchar_t* wide) {
  std::string text;
  for (std::size_t i = 0; wide[i] != L'\0'; ++i) {
    std::uint32_t point = static_cast<std::uint16_t>(wide[i]);
    const std::uint32_t next = static_cast<std::uint16_t>(wide[i + 1]);
    if (point >= 0xD800 && point <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
      point = 0x10000 + ((point - 0xD800) << 10) + (next - 0xDC00);
      ++i;
    }
    if (point < 0x80) {
      text += static_cast<char>(point);
      continue;
    }
    // The lead byte's mark for 1, 2 or 3 bytes after it.
    constexpr unsigned kLeadMark[] = {0x00, 0xC0, 0xE0, 0xF0};
    const int tail = point < 0x800 ? 1 : point < 0x10000 ? 2 : 3;
    text += static_cast<char>(kLeadMark[tail] | (point >> (6 * tail)));
    for (int k = tail - 1; k >= 0; --k) {
      text += static_cast<char>(0x80 | ((point >> (6 * k)) & 0x3F));
    }
  }
  return text;
}

HANDLE HandleOf(std::FILE* stream) {
  if (stream == nullptr) return INVALID_HANDLE_VALUE;
  return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

namespace {

std::int64_t Join64(DWORD high, DWORD low) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
}

}  // namespace

// What any write to the file changes: its size or its last-write time.
FileStamp StampIn(const BY_HANDLE_FILE_INFORMATION& info) {
  return FileStamp{Join64(info.nFileSizeHigh, info.nFileSizeLow),
                   Join64(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime),
                   0};
}

namespace {

FileIdentity IdentityIn(const BY_HANDLE_FILE_INFORMATION& info) {
  return FileIdentity{true,
                      info.dwVolumeSerialNumber,
                      static_cast<std::uint64_t>(Join64(info.nFileIndexHigh, info.nFileIndexLow)),
                      Join64(info.nFileSizeHigh, info.nFileSizeLow),
                      0,
                      StampIn(info)};
}

}  // namespace

// The file index of BY_HANDLE_FILE_INFORMATION is 64 bits, which ReFS
// (Dev Drives among its volumes) does not keep unique: FILE_ID_INFO names
// the file wholly where the file system gives it (NTFS and ReFS do, FAT
// does not). Both the opened file and every name are asked the same way,
// so that one volume's files are always told apart by the same numbers.
// attributes, where given, receives the file's attributes.
FileIdentity IdentityOf(HANDLE handle, DWORD* attributes) {
  BY_HANDLE_FILE_INFORMATION info;
  if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info)) {
    return FileIdentity{};
  }
  if (attributes != nullptr) *attributes = info.dwFileAttributes;
  FileIdentity identity = IdentityIn(info);
  FILE_ID_INFO id;
  if (GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) {
    static_assert(sizeof id.FileId.Identifier == 16, "a 128-bit file ID");
    identity.volume = id.VolumeSerialNumber;
    std::memcpy(&identity.index, id.FileId.Identifier, 8);
    std::memcpy(&identity.index_high, id.FileId.Identifier + 8, 8);
  }
  return identity;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// A path of the device namespace (\\.\ or \\?\) with no further part
// names a device itself: a volume (\\.\C:, \\?\Volume{...}), a disk
// (\\.\PhysicalDrive0), a port. \\.\C:\dir\file, \\?\C:\dir\file and
// \\?\UNC\server\share\file are files.
bool NamesDevice(const wchar_t* path) {
  if (!IsSeparator(path[0]) || !IsSeparator(path[1]) || (path[2] != L'.' && path[2] != L'?') ||
      !IsSeparator(path[3])) {
    return false;
  }
  for (const wchar_t* rest = path + 4; *rest != L'\0'; ++rest) {
    if (IsSeparator(*rest)) return false;
  }
  return true;
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  return a.known && b.known && a.volume == b.volume && a.index == b.index &&
         a.index_high == b.index_high;
}

}  // namespace platform
