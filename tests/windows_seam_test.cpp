// The Windows seam itself, called in this process, for what a program run
// by the tests cannot show: the identity of a file by FILE_ID_INFO and raw
// devices refused. Built for Windows only.
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "builder/d88_builder.h"
#include "platform/platform.h"
#include "runner/process.h"
#include "runner/wide_path.h"

namespace {

// --- The image file --------------------------------------------------

// The identity of the opened file is FILE_ID_INFO's where the volume
// gives it: the volume's 64-bit serial number and the whole 128-bit ID.
TEST(FileIdentity, IsTheFileIdInfoOfTheFile) {
  const ScratchDirs dirs;
  const std::string path = dirs.PutImage(BuildImage(IdImage(1)));
  platform::FileIdentity identity{};
  std::FILE* opened = platform::OpenImageFile(path.c_str(), &identity);
  ASSERT_NE(opened, nullptr);
  std::fclose(opened);

  const HANDLE file = CreateFileW(Widen(path).c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  FILE_ID_INFO id;
  const bool given = GetFileInformationByHandleEx(file, FileIdInfo, &id, sizeof id) != 0;
  CloseHandle(file);
  if (!given) GTEST_SKIP() << "this volume gives no FILE_ID_INFO";
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  std::memcpy(&low, id.FileId.Identifier, 8);
  std::memcpy(&high, id.FileId.Identifier + 8, 8);
  EXPECT_TRUE(identity.known);
  EXPECT_EQ(identity.volume, id.VolumeSerialNumber);
  EXPECT_EQ(identity.index, low);
  EXPECT_EQ(identity.index_high, high);
  EXPECT_EQ(identity.size, 960);
}

struct DeviceRow {
  const char* name;
  // "@DIR" stands for the scratch folder that holds image.d88.
  std::string path;
  bool opens;
};

void PrintTo(const DeviceRow& row, std::ostream* os) { *os << row.name; }

class RawDeviceTest : public ::testing::TestWithParam<DeviceRow> {};

TEST_P(RawDeviceTest, VolumesAreRefusedFilesInTheDeviceNamespaceOpen) {
  const DeviceRow& row = GetParam();
  const ScratchDirs dirs;
  ASSERT_FALSE(dirs.PutImage(BuildImage(IdImage(1))).empty());
  std::string path = row.path;
  const std::size_t mark = path.find("@DIR");
  if (mark != std::string::npos) path.replace(mark, 4, dirs.inputs);
  platform::FileIdentity identity{};
  errno = 0;
  std::FILE* opened = platform::OpenImageFile(path.c_str(), &identity);
  const int reason = errno;
  if (opened != nullptr) std::fclose(opened);
  EXPECT_EQ(opened != nullptr, row.opens) << path;
  if (!row.opens) {
    EXPECT_EQ(reason, ENODEV) << path;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RawDeviceTest,
    ::testing::Values(DeviceRow{"volume", "\\\\.\\C:", false},
                      DeviceRow{"volume_in_the_win32_namespace", "\\\\?\\C:", false},
                      DeviceRow{"volume_with_forward_slashes", "//./C:", false},
                      DeviceRow{"disk", "\\\\.\\PhysicalDrive0", false},
                      DeviceRow{"volume_by_guid", "\\\\?\\Volume{00000000-0000-0000-0000-000000000000}", false},
                      DeviceRow{"file_with_the_long_path_prefix", "\\\\?\\@DIR\\image.d88", true},
                      DeviceRow{"file_in_the_device_namespace", "\\\\.\\@DIR\\image.d88", true}),
    [](const ::testing::TestParamInfo<DeviceRow>& info) { return std::string(info.param.name); });

}  // namespace
