// Whole-file reading and the atomic write: what comes back is what was
// written, byte for byte, and every failure is one message naming the file
// and why, with nothing printed and nothing left behind.
#include "engine/core/file_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/print.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

// Runs whole-file reads and atomic writes against real files in a temporary folder, on the good
// path and on provoked failures. Each failure is checked three ways: the exact message, built with
// why from the system's own error text; the captured console, which must stay empty; and the
// folder's contents, listed by entries as bare file names, so that a leftover temporary would show
// up.
std::vector<fs::path> entries(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    out.push_back(e.path().filename());
  }
  return out;
}

std::string why(int error) {
  return std::generic_category().message(error);
}

TEST(FileIo, WhatIsWrittenReadsBackByteForByte) {
  const testing::TempDir dir("file_io");
  // The explicit length of 11 keeps the bytes after the embedded zero; without it the string would
  // end after the newline, at 5.
  const std::string bytes("line\n\0\xff end", 11);
  ASSERT_TRUE(write_text_file_atomic(dir / "a.bin", bytes).ok());
  const Result<std::string> back = read_text_file(dir / "a.bin");
  ASSERT_TRUE(back.ok()) << back.error().message();
  EXPECT_EQ(*back, bytes);

  ASSERT_TRUE(write_text_file_atomic(dir / "a.bin", "").ok());  // a rewrite replaces it whole
  // The fallback differs from the expected empty text, so a failed read cannot pass for an empty
  // file.
  EXPECT_EQ(read_text_file(dir / "a.bin").value_or("not read"), "");
  EXPECT_EQ(entries(dir.path()), std::vector<fs::path>{"a.bin"});
}

TEST(FileIo, AFileThatCannotBeReadSaysWhichAndWhy) {
  const testing::TempDir dir("file_io");
  fs::create_directories(dir / "folder");
  // Created before the reads, so that anything they print lands in it and not on the real console.
  const PrintCapture console;
  struct Case {
    fs::path path;
    int error;
  };
  for (const Case& c : {Case{dir / "missing.res", ENOENT}, Case{dir / "folder", EISDIR},
                        Case{dir / "missing_folder" / "a.res", ENOENT}}) {
    const Result<std::string> read = read_text_file(c.path);
    ASSERT_FALSE(read.ok()) << c.path;
    EXPECT_EQ(read.error().message(), "Cannot read " + c.path.string() + ": " + why(c.error));
  }
  EXPECT_TRUE(console.lines().empty());
}

TEST(FileIo, AFailedWriteSaysWhichFileAndLeavesTheOldOneAndNoTemporary) {
  const testing::TempDir dir("file_io");
  const fs::path file = dir / "save.res";
  ASSERT_TRUE(write_text_file_atomic(file, "old").ok());
  fs::create_directories(dir / "taken.res");  // a folder where the file should go
  const PrintCapture console;

  // The callback returning false breaks the write off partway, standing in for a crash or a full
  // disk.
  const Result<void> interrupted = write_text_file_atomic(file, "new", [](const fs::path&) { return false; });
  ASSERT_FALSE(interrupted.ok());
  EXPECT_EQ(interrupted.error().message(), "Cannot save " + file.string() + ": the write was interrupted");

  const fs::path nowhere = dir / "missing_folder" / "save.res";
  const Result<void> no_folder = write_text_file_atomic(nowhere, "new");
  ASSERT_FALSE(no_folder.ok());
  EXPECT_EQ(no_folder.error().message(), "Cannot save " + nowhere.string() + ": " + why(ENOENT));

  const Result<void> over_folder = write_text_file_atomic(dir / "taken.res", "new");
  ASSERT_FALSE(over_folder.ok());
  // rfind from position 0 can match only at the start, so this tests the prefix and leaves the
  // system's reason open.
  EXPECT_EQ(over_folder.error().message().rfind("Cannot save " + (dir / "taken.res").string() + ": ", 0), 0u)
      << over_folder.error().message();

  EXPECT_TRUE(console.lines().empty());
  EXPECT_EQ(read_text_file(file).value_or(""), "old");
  EXPECT_TRUE(fs::is_empty(dir / "taken.res"));
  std::vector<fs::path> left = entries(dir.path());
  // directory_iterator promises no order, so the names are sorted before comparing.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<fs::path>{"save.res", "taken.res"}));
}

}  // namespace
}  // namespace engine
