/*
 * Checks SplitFileList, which turns a file list's text into names split at line breaks or NUL
 * bytes. It also checks ReadFileList, which reads the list named by a CommandLine's filesFrom,
 * from a path or for "-" from a given stream, and appends those names to the inputs. Failures
 * return false with a message that names the list and the reason.
 */
#include "front/cli/FileList.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace kanafix::cli {
namespace {

namespace fs = std::filesystem;

TEST(FileList, SplitsLinesOrNulSeparatedNamesAsTheyAre) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    bool nullSeparated;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"a.pdf\nb c.pdf\n", false, {"a.pdf", "b c.pdf"}},
      // Blank lines are skipped; the last line needs no line break.
      {"\na\n\n\nb", false, {"a", "b"}},
      // Nothing but the line break is taken off: spaces and CR stay.
      {" a \r\n", false, {" a \r"}},
      // Names that look like options are files.
      {"-o\n--json\n-\n", false, {"-o", "--json", "-"}},
      {"", false, {}},
      {"a\nb\0c\0\0"s, true, {"a\nb", "c"}},
      {"\0\0"s, true, {}},
      {"\xff\xfe.pdf\0"s, true, {"\xff\xfe.pdf"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names;
    std::string error;
    EXPECT_TRUE(SplitFileList(c.text, c.nullSeparated, &names, &error)) << error;
    EXPECT_EQ(names, c.names) << c.text;
  }

  // find -print0 output read as lines would run names together.
  std::vector<std::string> names;
  std::string error;
  // A NUL byte in a line-separated list is refused rather than split, and no names are given out.
  EXPECT_FALSE(SplitFileList("a.pdf\0b.pdf\0"s, false, &names, &error));
  EXPECT_EQ(error, "it holds a NUL byte: read a NUL-separated list with -0");
  EXPECT_TRUE(names.empty());
}

// Each test gets its own directory from mkdtemp, removed with everything in it afterwards.
class FileListRead : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/kanafix-list-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(FileListRead, NamesFollowThoseOfTheCommandLine) {
  std::ofstream(dir_ / "list", std::ios::binary) << "b.pdf\nc.pdf\n";
  CommandLine line;
  line.inputs = {"a.pdf"};
  line.filesFrom = (dir_ / "list").string();
  std::string error;
  // The null stream goes unused because filesFrom names a path; the listed names go after those
  // from the command line.
  ASSERT_TRUE(ReadFileList(&line, nullptr, &error)) << error;
  EXPECT_EQ(line.inputs, (std::vector<std::string>{"a.pdf", "b.pdf", "c.pdf"}));
}

TEST_F(FileListRead, DashReadsTheGivenStandardInput) {
  std::FILE* input = std::tmpfile();
  ASSERT_NE(input, nullptr);
  // 14 bytes: "x y.pdf" and its NUL make 8, and "z.pdf" and its NUL make 6.
  std::fwrite("x y.pdf\0z.pdf\0", 1, 14, input);
  std::rewind(input);
  CommandLine line;
  line.filesFrom = "-";
  line.nullSeparated = true;
  std::string error;
  ASSERT_TRUE(ReadFileList(&line, input, &error)) << error;
  EXPECT_EQ(line.inputs, (std::vector<std::string>{"x y.pdf", "z.pdf"}));
  // Standard input is the caller's: still open.
  EXPECT_EQ(std::fclose(input), 0);
}

TEST_F(FileListRead, ListsThatCannotBeReadSayWhy) {
  std::ofstream(dir_ / "nul-list", std::ios::binary) << std::string("a.pdf\0", 6);
  struct Case {
    std::string path;
    std::string error;
  };
  // A missing path fails at opening and a directory fails at reading, each with the system's error
  // text. A NUL byte wraps SplitFileList's message, and the inputs stay empty in every case.
  const Case cases[] = {
      {(dir_ / "missing").string(),
       "cannot open the file list '" + (dir_ / "missing").string() + "': No such file or directory"},
      {dir_.string(), "cannot read the file list '" + dir_.string() + "': Is a directory"},
      {(dir_ / "nul-list").string(), "the file list '" + (dir_ / "nul-list").string() +
                                         "' cannot be read: it holds a NUL byte: read a NUL-separated list with -0"},
  };
  for (const Case& c : cases) {
    CommandLine line;
    line.filesFrom = c.path;
    std::string error;
    EXPECT_FALSE(ReadFileList(&line, nullptr, &error)) << c.path;
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(line.inputs.empty());
  }
}

}  // namespace
}  // namespace kanafix::cli
