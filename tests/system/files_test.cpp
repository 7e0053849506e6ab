/*
 * Tests numbered data files opened relative to ProgramFolder(): OpenDataFile gives file numbers 0
 * to 7, ReadSignedByte returns each byte as a signed value and then false with 0 at the end, and
 * CloseDataFile releases the number. Each DataFileTest points the program folder at a temporary
 * directory for the process, and TearDown closes all eight numbers before removing it. Cases cover
 * end of file, reopening, independent numbers, missing paths, non-regular files, growth after
 * open, out-of-range numbers and that reading leaves the file unchanged. A last test checks that
 * the program folder defaults to the executable's directory.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/system.h"
#include "platform/testing.h"

namespace {
namespace fs = std::filesystem;

class DataFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps simultaneous runs apart; every test in the process reuses the folder,
    // which TearDown removes.
    folder = fs::temp_directory_path() / ("flurrix_files_" + std::to_string(getpid()));
    fs::create_directories(folder / "dat");
    TestSetProgramFolder(folder.string() + "/");
  }
  void TearDown() override {
    // All eight numbers are closed so that no file stays open into the next test; closing an
    // unopened number is harmless.
    for (int n = 0; n < 8; ++n) CloseDataFile(n);
    TestSetProgramFolder("");
    fs::remove_all(folder);
  }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  fs::path folder;
};

// Bytes 0 to 255, once each, so every value is read back.
std::vector<uint8_t> AllByteValues() {
  std::vector<uint8_t> bytes(256);
  for (int i = 0; i < 256; ++i) bytes[i] = static_cast<uint8_t>(i);
  return bytes;
}

TEST_F(DataFileTest, ReadsEveryByteSignedThenReportsTheEnd) {
  Write("dat/Zavid.map0", AllByteValues());
  ASSERT_EQ(OpenDataFile(0, "dat/Zavid.map0"), 1);
  for (int i = 0; i < 256; ++i) {
    int32_t value = 999;
    ASSERT_TRUE(ReadSignedByte(0, &value)) << i;
    // Values of 128 and above come back negative, for example byte 200 gives -56.
    EXPECT_EQ(value, i < 128 ? i : i - 256) << i;
  }
  // Past the end, a read keeps returning false and sets the value to 0 rather than leaving it
  // unchanged.
  for (int again = 0; again < 2; ++again) {
    int32_t value = 999;
    EXPECT_FALSE(ReadSignedByte(0, &value));
    EXPECT_EQ(value, 0);
  }
}

TEST_F(DataFileTest, EmptyFileEndsAtOnceAndReopeningStartsOver) {
  Write("empty", {});
  Write("two", {7, 0xFF});
  ASSERT_EQ(OpenDataFile(3, "empty"), 1);
  int32_t value = 5;
  EXPECT_FALSE(ReadSignedByte(3, &value));
  EXPECT_EQ(value, 0);
  ASSERT_EQ(OpenDataFile(3, "two"), 1);  // replaces the open file of that number
  ASSERT_TRUE(ReadSignedByte(3, &value));
  EXPECT_EQ(value, 7);
  // Reopening the same file starts again from its first byte.
  ASSERT_EQ(OpenDataFile(3, "two"), 1);
  ASSERT_TRUE(ReadSignedByte(3, &value));
  EXPECT_EQ(value, 7);
  ASSERT_TRUE(ReadSignedByte(3, &value));
  // Byte 0xFF reads as -1.
  EXPECT_EQ(value, -1);
}

TEST_F(DataFileTest, NumberedFilesAreIndependent) {
  Write("a", {1, 2});
  Write("b", {10, 20});
  ASSERT_EQ(OpenDataFile(0, "a"), 1);
  ASSERT_EQ(OpenDataFile(7, "b"), 1);
  int32_t value = 0;
  ASSERT_TRUE(ReadSignedByte(7, &value));
  EXPECT_EQ(value, 10);
  ASSERT_TRUE(ReadSignedByte(0, &value));
  EXPECT_EQ(value, 1);
  CloseDataFile(0);
  // Closing number 0 leaves number 7 untouched, and 7 continues at its second byte.
  EXPECT_FALSE(ReadSignedByte(0, &value));
  ASSERT_TRUE(ReadSignedByte(7, &value));
  EXPECT_EQ(value, 20);
}

TEST_F(DataFileTest, MissingFileFailsAndIsNeverCreated) {
  EXPECT_EQ(OpenDataFile(0, "dat/Zavid.map9"), 0);
  // A failed open must not create the file, or a missing directory.
  EXPECT_FALSE(fs::exists(folder / "dat/Zavid.map9"));
  int32_t value = 42;
  EXPECT_FALSE(ReadSignedByte(0, &value));
  EXPECT_EQ(value, 0);
  EXPECT_EQ(OpenDataFile(1, "nodir/file"), 0);
  EXPECT_FALSE(fs::exists(folder / "nodir"));
}

// A FIFO (even one with a writer, which lets a plain open succeed), a device that never ends
// and a folder are not data files; none of them may block the open or feed endless bytes.
TEST_F(DataFileTest, OnlyRegularFilesOpen) {
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  // Opening the FIFO read-write makes this process its writer, so a plain read-only open elsewhere
  // would not block.
  const int writer = ::open((folder / "fifo").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  fs::create_symlink("/dev/zero", folder / "zero");
  fs::create_directories(folder / "folder");
  Write("level", {1, 2});
  // A symbolic link to a regular file counts as a regular file and opens.
  fs::create_symlink(folder / "level", folder / "link");
  const struct {
    const char* name;
    int opened;
  } cases[] = {{"fifo", 0}, {"zero", 0}, {"folder", 0}, {"level", 1}, {"link", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OpenDataFile(2, c.name), c.opened);
    int32_t value = 0;
    // A byte can be read only from the cases that opened.
    EXPECT_EQ(ReadSignedByte(2, &value), c.opened == 1);
    CloseDataFile(2);
  }
  ::close(writer);
}

// Bytes written to the file after it was opened are not read: a file that grows while it is
// read still ends.
TEST_F(DataFileTest, ReadingEndsAtTheSizeTheFileHadWhenOpened) {
  Write("growing", {1, 2, 3});
  ASSERT_EQ(OpenDataFile(0, "growing"), 1);
  // Right after opening, all three bytes are counted as left.
  EXPECT_EQ(DataFileBytesLeft(0), 3);
  // Appends ten bytes after the open; they must not extend what is read.
  std::ofstream(folder / "growing", std::ios::binary | std::ios::app) << "more bytes";
  int32_t value = 0;
  ASSERT_TRUE(ReadSignedByte(0, &value));
  uint8_t rest[16] = {};
  // Sixteen bytes are asked for but only the two left of the three counted at open arrive, so
  // rest[1] holds the third byte, 3.
  EXPECT_EQ(ReadDataBytes(0, rest, sizeof rest), 2);
  EXPECT_EQ(rest[1], 3);
  EXPECT_FALSE(ReadSignedByte(0, &value));
  EXPECT_EQ(DataFileBytesLeft(0), 0);
}

TEST_F(DataFileTest, UnopenedAndOutOfRangeNumbersAreHarmless) {
  Write("a", {1});
  // Numbers outside 0 to 7 are refused.
  for (int number : {-1, 8, 100}) EXPECT_EQ(OpenDataFile(number, "a"), 0) << number;
  // Number 2 is in range but never opened; reading and double closing it must be as harmless as
  // for out-of-range numbers.
  for (int number : {-1, 2, 8}) {
    int32_t value = 9;
    EXPECT_FALSE(ReadSignedByte(number, &value)) << number;
    EXPECT_EQ(value, 0);
    CloseDataFile(number);
    CloseDataFile(number);
  }
}

TEST_F(DataFileTest, ReadingLeavesTheFileUnchanged) {
  Write("a", {1, 2, 3});
  // The modification time is taken before opening and must be the same after reading to the end.
  const auto before = fs::last_write_time(folder / "a");
  ASSERT_EQ(OpenDataFile(0, "a"), 1);
  int32_t value = 0;
  while (ReadSignedByte(0, &value)) {
  }
  CloseDataFile(0);
  EXPECT_EQ(fs::file_size(folder / "a"), 3u);
  EXPECT_EQ(fs::last_write_time(folder / "a"), before);
}

TEST(ProgramFolderTest, IsTheExecutablesFolderUnlessOverridden) {
  // On Linux, /proc/self/exe links to the running executable, whose directory, ending in a slash,
  // is the expected default.
  const fs::path executable = fs::read_symlink("/proc/self/exe");
  const std::string expected = executable.parent_path().string() + "/";
  EXPECT_EQ(ProgramFolder(), expected);
  // Recording the folder again keeps the same value.
  RecordProgramFolder();
  EXPECT_EQ(ProgramFolder(), expected);
  // An override replaces the folder; an empty string restores the default.
  TestSetProgramFolder("/tmp/elsewhere/");
  EXPECT_EQ(ProgramFolder(), "/tmp/elsewhere/");
  TestSetProgramFolder("");
  EXPECT_EQ(ProgramFolder(), expected);
}

}  // namespace
