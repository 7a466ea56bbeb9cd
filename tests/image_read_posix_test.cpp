// The POSIX seam's reads of an opened image and its stamp, called in this
// process: a read tells the file's end from a failure and gives the
// failure's errno, through a FUSE file system whose reads fail as a
// failing disk's do too; the stamp taken at open sees any write to the
// file, whatever the write kept. And d88cut against a process that
// rewrites its input while it runs.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/builder/d88_builder.h"
#include "tests/builder/sample_set.h"
#include "tests/disk1_files.h"
#include "tests/expected_text.h"
#include "tests/failing_mount.h"
#include "tests/runner/process.h"

namespace {

const std::string kTool = D88CUT_PATH;
const std::string kReadShim = D88CUT_READ_FAULT_SHIM;

// Bytes that tell every offset apart.
Bytes Pattern(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  return bytes;
}

// An opened image, closed however the test ends.
struct Opened {
  explicit Opened(const std::string& path) : stream(platform::OpenImageFile(path.c_str(), &id)) {}
  ~Opened() {
    if (stream != nullptr) std::fclose(stream);
  }
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;
  platform::FileIdentity id{};
  std::FILE* stream;
};

struct ReadRow {
  const char* name;
  std::int32_t offset;
  std::int32_t count;
  std::int32_t got;
  int error;
};

// A read of the 1000-byte pattern, from wherever it is opened: the bytes
// it gives are the file's, and the error says why there are no more.
void ExpectRead(std::FILE* stream, const Bytes& file, const ReadRow& row) {
  SCOPED_TRACE(row.name);
  Bytes dest(static_cast<std::size_t>(row.count > 0 ? row.count : 0) + 8, 0xEE);
  const platform::FileRead read = platform::ReadFileAt(stream, row.offset, dest.data(), row.count);
  EXPECT_EQ(read.count, row.got);
  EXPECT_EQ(read.error, row.error) << std::strerror(read.error);
  for (std::int32_t i = 0; i < read.count && i < row.got; ++i) {
    ASSERT_EQ(dest[static_cast<std::size_t>(i)], file[static_cast<std::size_t>(row.offset + i)])
        << "byte " << i;
  }
  // Nothing past the count asked for is touched.
  for (std::size_t i = static_cast<std::size_t>(row.count > 0 ? row.count : 0); i < dest.size();
       ++i) {
    EXPECT_EQ(dest[i], 0xEE) << "byte " << i << ", past the count";
  }
}

TEST(ImageRead, TellsTheFileEndFromAFailedRead) {
  const ScratchDirs dirs;
  const Bytes file = Pattern(1000);
  const std::string path = dirs.PutImage(file);
  const Opened opened(path);
  ASSERT_NE(opened.stream, nullptr);
  EXPECT_EQ(opened.id.size, 1000);
  // clang-format off
  const ReadRow rows[] = {
      {"within the file", 100, 200, 200, 0},
      {"across its end: the bytes there are, and its end", 900, 200, 100, 0},
      {"at its end", 1000, 10, 0, 0},
      {"past its end", 5000, 10, 0, 0},
      {"nothing asked", 10, 0, 0, 0},
      {"an offset before the file", -1, 10, 0, EINVAL},
  };
  // clang-format on
  for (const ReadRow& row : rows) ExpectRead(opened.stream, file, row);
}

// A stream that cannot be read at an offset at all: a directory's.
TEST(ImageRead, FailureOfTheSystemIsItsErrno) {
  const ScratchDirs dirs;
  const int fd = open(dirs.inputs.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  std::FILE* stream = fdopen(fd, "rb");
  ASSERT_NE(stream, nullptr);
  std::uint8_t dest[16];
  const platform::FileRead read = platform::ReadFileAt(stream, 0, dest, sizeof dest);
  EXPECT_EQ(read.count, 0);
  EXPECT_EQ(read.error, EISDIR);
  std::fclose(stream);
}

// Through a file system whose reads of bytes 300 to 399 fail: the bytes
// before them first, then EIO, which is no end of the file; past them the
// file reads again.
TEST(ImageRead, FailingDiskGivesTheBytesBeforeThenEio) {
  const ScratchDirs dirs;
  const Bytes file = Pattern(1000);
  ASSERT_FALSE(dirs.PutImage(file).empty());
  const FailingMount fuse(dirs.inputs, ReadFaults{{{300, 400}}});
  if (fuse.mount.empty()) GTEST_SKIP() << fuse.why;
  const Opened opened(fuse.mount + "/image.d88");
  ASSERT_NE(opened.stream, nullptr);
  EXPECT_EQ(opened.id.size, 1000);
  // clang-format off
  const ReadRow rows[] = {
      {"before the failing bytes", 0, 300, 300, 0},
      {"over them: the bytes before, then the failure", 100, 500, 200, EIO},
      {"inside them", 350, 10, 0, EIO},
      {"after them, to the end", 400, 700, 600, 0},
  };
  // clang-format on
  for (const ReadRow& row : rows) ExpectRead(opened.stream, file, row);
}

// --- The stamp taken at open ---------------------------------------------

void SetModified(const std::string& path, time_t when) {
  const struct timespec times[2] = {{0, UTIME_OMIT}, {when, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

time_t ModifiedOf(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? info.st_mtime : 0;
}

// The clock the file system stamps with moves on in ticks of a few
// milliseconds: a write just after the open could carry the open's time.
void LetTheClockMove() {
  const struct timespec wait = {0, 30 * 1000000};
  nanosleep(&wait, nullptr);
}

struct StampRow {
  const char* name;
  // What is done to the file at path once it is opened.
  void (*change)(const std::string& path);
  bool changed;
};

void PrintTo(const StampRow& row, std::ostream* os) { *os << row.name; }

class ImageStampTest : public ::testing::TestWithParam<StampRow> {};

TEST_P(ImageStampTest, SeesAnyWriteToTheOpenedFile) {
  const StampRow& row = GetParam();
  const ScratchDirs dirs;
  const std::string path = dirs.PutImage(Pattern(1000));
  // An hour back, so that a write now is another time whatever the clock.
  SetModified(path, ModifiedOf(path) - 3600);
  const Opened opened(path);
  ASSERT_NE(opened.stream, nullptr);
  LetTheClockMove();
  row.change(path);
  EXPECT_EQ(platform::FileChangedSince(opened.stream, opened.id), row.changed);
  // Asked again, the same: the question changes nothing.
  EXPECT_EQ(platform::FileChangedSince(opened.stream, opened.id), row.changed);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, ImageStampTest,
    ::testing::Values(
        StampRow{"untouched", [](const std::string&) {}, false},
        StampRow{"read", [](const std::string& path) { ReadBytes(path); }, false},
        StampRow{"bytes_appended",
                 [](const std::string& path) {
                   Bytes bytes = ReadBytes(path);
                   bytes.push_back(1);
                   WriteBytes(path, bytes);
                 },
                 true},
        StampRow{"rewritten_in_place_with_other_bytes",
                 [](const std::string& path) {
                   const int fd = open(path.c_str(), O_WRONLY);
                   ASSERT_GE(fd, 0);
                   ASSERT_EQ(pwrite(fd, "xyz", 3, 10), 3);
                   close(fd);
                 },
                 true},
        // Size and modification time as they were: the change time alone
        // tells that it was written.
        StampRow{"rewritten_with_its_own_bytes_and_time_put_back",
                 [](const std::string& path) {
                   const time_t before = ModifiedOf(path);
                   const Bytes bytes = ReadBytes(path);
                   const int fd = open(path.c_str(), O_WRONLY);
                   ASSERT_GE(fd, 0);
                   ASSERT_EQ(pwrite(fd, bytes.data(), 16, 0), 16);
                   close(fd);
                   SetModified(path, before);
                 },
                 true},
        StampRow{"only_its_modification_time_set",
                 [](const std::string& path) { SetModified(path, ModifiedOf(path) - 100); },
                 true},
        // Another file given its name: the opened one's bytes are as they
        // were, but it lost its name, which moves its change time; the
        // file the user named changed while it was read.
        StampRow{"another_file_renamed_over_its_name",
                 [](const std::string& path) {
                   const std::string other = path + ".new";
                   WriteBytes(other, Pattern(2000));
                   ASSERT_EQ(rename(other.c_str(), path.c_str()), 0);
                 },
                 true},
        // A second name for it changes nothing of it but its link count,
        // and so its change time too.
        StampRow{"linked_under_another_name",
                 [](const std::string& path) {
                   ASSERT_EQ(link(path.c_str(), (path + ".link").c_str()), 0);
                 },
                 true}),
    [](const ::testing::TestParamInfo<StampRow>& info) { return std::string(info.param.name); });
// clang-format on

// --- d88cut against a real writer ----------------------------------------

// Disk 1 with every data byte but the identification sector's inverted:
// the same records, so that a file read from both versions still reads as
// disk 1 whole.
BuiltImage InvertedDisk1() {
  BuiltImage image = SampleDisk(1);
  for (auto& [t, track] : image.tracks) {
    for (BuiltSector& sector : track.sectors) {
      if (t == 0 && sector.r == 1) continue;
      for (std::uint8_t& byte : sector.data) byte = static_cast<std::uint8_t>(~byte);
    }
  }
  return image;
}

// A process that writes the two versions over path in place, one 4 KiB
// piece after another, over and over, until it is ended; started only once
// it has written both versions whole once.
class Rewriter {
 public:
  Rewriter(const std::string& path, const Bytes& one, const Bytes& other) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      const int fd = open(path.c_str(), O_WRONLY);
      if (fd < 0) _exit(1);
      // Until it is ended: every write that fails ends it at once.
      for (bool told = false;;) {
        for (const Bytes* version : {&one, &other}) {
          for (std::size_t at = 0; at < version->size(); at += 4096) {
            const std::size_t piece = std::min<std::size_t>(4096, version->size() - at);
            if (pwrite(fd, version->data() + at, piece, static_cast<off_t>(at)) < 0) _exit(1);
          }
        }
        if (!told) told = write(ready[1], "x", 1) == 1;
      }
    }
    close(ready[1]);
    char byte = 0;
    started_ = pid_ > 0 && read(ready[0], &byte, 1) == 1;
    close(ready[0]);
  }
  ~Rewriter() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Rewriter(const Rewriter&) = delete;
  Rewriter& operator=(const Rewriter&) = delete;
  bool started() const { return started_; }

 private:
  pid_t pid_ = -1;
  bool started_ = false;
};

// Every byte of got is the one or the other version's at its place: a
// file cut from a file that changed meanwhile may be of both.
bool OfEither(const Bytes& got, const Bytes& one, const Bytes& other) {
  if (got.size() != one.size() || got.size() != other.size()) return false;
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (got[i] != one[i] && got[i] != other[i]) return false;
  }
  return true;
}

// Each read of the run waits 50 ms (the read shim), so that the writer's
// writes, which never stop, land while it runs: a run of a few reads spans
// many ticks of the file system's clock.
TEST(ChangedInput, RewrittenWhileCutIsSaidToHaveChanged) {
  if (kReadShim.empty()) GTEST_SKIP() << "no library can be preloaded here";
  const ScratchDirs dirs;
  const Bytes one = BuildImage(SampleDisk(1));
  const Bytes other = BuildImage(InvertedDisk1());
  const std::string path = dirs.PutImage(one);
  ASSERT_FALSE(path.empty());
  const Rewriter writer(path, one, other);
  ASSERT_TRUE(writer.started());
  RunOptions options;
  options.cwd = dirs.work;
  options.environment = {"LD_PRELOAD=" + kReadShim, "D88SHIM_READ_FILE=" + path,
                         "D88SHIM_READ_DELAY_US=50000",
                         "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"};
  const RunResult result = RunProgram(kTool, {path}, options);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, Disk1Block(AllNames()));
  EXPECT_EQ(result.err, ChangedText());
  // The files stay as cut: each of its length, of the one version or the
  // other at every byte.
  const Files want_one = ExpectedFiles(SampleDisk(1));
  const Files want_other = ExpectedFiles(InvertedDisk1());
  const Files written = ReadDir(dirs.work);
  EXPECT_EQ(written.size(), want_one.size());
  for (const auto& [name, bytes] : written) {
    ASSERT_EQ(want_one.count(name), 1u) << name << " should not be there";
    EXPECT_TRUE(OfEither(bytes, want_one.at(name), want_other.at(name))) << name;
  }
}

}  // namespace
