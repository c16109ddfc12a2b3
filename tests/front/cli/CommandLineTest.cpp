#include "front/cli/CommandLine.h"

#include <gtest/gtest.h>

namespace kanafix::cli {
namespace {

TEST(CommandLine, UsageErrorsAreRefusedWithAMessage) {
  // Each vector must be refused. The cases are: no input, three positionals with no mode flag, -o
  // together with --in-place, and job counts outside 1 to 256 or not a plain number. Then come
  // options missing their value, unknown options, values given to flags, combined short flags, and
  // a dash or empty name as input. Last are substitutes missing a side or an '=', and file lists
  // used with no input form, given twice or paired with -0 wrongly.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--json"},
      {"a.pdf", "b.pdf", "c.pdf"},
      {"-o", "out", "--in-place", "a.pdf"},
      {"-j", "0", "a.pdf"},
      {"-j", "257", "a.pdf"},
      {"-j", "2x", "a.pdf"},
      {"-j", "-1", "a.pdf"},
      {"--jobs=", "a.pdf"},
      {"-j"},
      {"a.pdf", "-o"},
      {"--log"},
      {"--bogus", "a.pdf"},
      {"-x", "a.pdf"},
      {"--json=yes", "a.pdf"},
      {"-nj2", "a.pdf"},
      {"-", "out.pdf"},
      {"", "out.pdf"},
      {"--substitute", "MS-Mincho", "a.pdf"},
      {"--substitute=MS-Mincho=", "a.pdf"},
      {"--substitute", "=IPAMincho", "a.pdf"},
      {"--substitute"},
      {"--no-substitutes=yes", "a.pdf"},
      {"--list-substitutes", "a.pdf"},
      // A file list: needs a form for any number of inputs, is read once, and
      // -0 only describes a list.
      {"--files-from", "list"},
      {"--files-from", "list", "a.pdf"},
      {"--files-from"},
      {"--files-from=", "-n"},
      {"--files-from", "a", "--files-from", "b", "-n"},
      {"-0", "-n", "a.pdf"},
      {"--null=yes", "--files-from", "list", "-n"},
  };
  for (const auto& args : cases) {
    CommandLine line;
    std::string error;
    std::string joined;
    // Brackets make empty arguments visible in the failure message.
    for (const auto& a : args) joined += "[" + a + "]";
    EXPECT_FALSE(ParseCommandLine(args, &line, &error)) << joined;
    EXPECT_FALSE(error.empty()) << joined;
  }
}

TEST(CommandLine, PositionalsAreInputOutputOnlyWithoutFolderInPlaceOrDryRun) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> inputs;
    std::string output;
  };
  // Two positionals with no mode flag are input then output. -o, --in-place, --dry-run and
  // --list-fonts make every positional an input.
  const Case cases[] = {
      {{"a.pdf"}, {"a.pdf"}, ""},
      {{"a.pdf", "b.pdf"}, {"a.pdf"}, "b.pdf"},
      {{"-o", "out", "a.pdf", "b.pdf"}, {"a.pdf", "b.pdf"}, ""},
      {{"--in-place", "a.pdf", "b.pdf", "c.pdf"}, {"a.pdf", "b.pdf", "c.pdf"}, ""},
      {{"--dry-run", "a.pdf", "b.pdf"}, {"a.pdf", "b.pdf"}, ""},
      {{"--list-fonts", "a.pdf", "b.pdf", "c.pdf"}, {"a.pdf", "b.pdf", "c.pdf"}, ""},
      // After "--" a name that starts with '-' is a file.
      {{"--", "-a.pdf", "--json"}, {"-a.pdf"}, "--json"},
      // With a file list, the files named are inputs too, and none may be.
      {{"-o", "out", "--files-from", "list", "a.pdf"}, {"a.pdf"}, ""},
      {{"--files-from=-", "-0", "--in-place"}, {}, ""},
  };
  for (const Case& c : cases) {
    CommandLine line;
    std::string error;
    ASSERT_TRUE(ParseCommandLine(c.args, &line, &error)) << error;
    EXPECT_EQ(line.inputs, c.inputs);
    EXPECT_EQ(line.output, c.output);
  }
}

TEST(CommandLine, OptionValuesInEveryForm) {
  struct Case {
    std::vector<std::string> args;
    int jobs;
    std::string outputDir;
  };
  // Jobs and output folder are given as separate, attached and '=' values. 256 is accepted where
  // 257 is refused above, and the folder keeps its trailing slash.
  const Case cases[] = {
      {{"-j", "4", "-o", "out", "a.pdf"}, 4, "out"},
      {{"-j4", "-oout", "a.pdf"}, 4, "out"},
      {{"--jobs=256", "--output-dir=out/", "a.pdf"}, 256, "out/"},
      {{"--jobs", "1", "--output-dir", "o", "a.pdf"}, 1, "o"},
  };
  for (const Case& c : cases) {
    CommandLine line;
    std::string error;
    ASSERT_TRUE(ParseCommandLine(c.args, &line, &error)) << error;
    EXPECT_EQ(line.jobs, c.jobs);
    EXPECT_EQ(line.outputDir, c.outputDir);
  }

  // The flags not given keep their defaults: inPlace false, no file list, not NUL-separated.
  CommandLine line;
  std::string error;
  ASSERT_TRUE(ParseCommandLine({"--log", "k.log", "--temp-dir=/t", "--json", "-n", "a.pdf"}, &line, &error));
  EXPECT_EQ(line.logPath, "k.log");
  EXPECT_EQ(line.tempDir, "/t");
  EXPECT_TRUE(line.tempDirGiven);
  EXPECT_TRUE(line.json);
  EXPECT_TRUE(line.dryRun);
  EXPECT_FALSE(line.inPlace);
  EXPECT_TRUE(line.filesFrom.empty());
  EXPECT_FALSE(line.nullSeparated);

  // "-" after --files-from is its value (standard input), not a file.
  ASSERT_TRUE(ParseCommandLine({"-n", "--files-from", "-", "--null"}, &line, &error)) << error;
  EXPECT_EQ(line.filesFrom, "-");
  EXPECT_TRUE(line.nullSeparated);
}

TEST(CommandLine, HelpAndVersionWinOverAnythingAfterThem) {
  CommandLine line;
  std::string error;
  // The names after --help are not checked: three positionals alone would be refused.
  ASSERT_TRUE(ParseCommandLine({"--help", "a", "b", "c"}, &line, &error));
  EXPECT_TRUE(line.help);
  // An unknown option after --version does not fail the parse.
  ASSERT_TRUE(ParseCommandLine({"--version", "--bogus"}, &line, &error));
  EXPECT_TRUE(line.version);
  // An error before them is still an error.
  EXPECT_FALSE(ParseCommandLine({"--bogus", "--help"}, &line, &error));
}

TEST(CommandLine, StandInOptions) {
  CommandLine line;
  std::string error;
  // Spaces around '=' are trimmed while spaces inside a name are kept, substitutes stay in
  // command-line order, and --no-substitutes may be given alongside them.
  ASSERT_TRUE(ParseCommandLine({"--substitute", "MS-Mincho=IPAMincho", "--substitute=Corp Gothic = IPA Gothic",
                                "--no-substitutes", "a.pdf"},
                               &line, &error))
      << error;
  EXPECT_EQ(line.substitutes, (std::vector<std::pair<std::string, std::string>>{{"MS-Mincho", "IPAMincho"},
                                                                               {"Corp Gothic", "IPA Gothic"}}));
  EXPECT_TRUE(line.noSubstitutes);
  EXPECT_EQ(line.inputs, std::vector<std::string>{"a.pdf"});
  // The list needs no file.
  ASSERT_TRUE(ParseCommandLine({"--list-substitutes", "--substitute", "X=Y"}, &line, &error)) << error;
  EXPECT_TRUE(line.listSubstitutes);
  EXPECT_TRUE(line.inputs.empty());
}

}  // namespace
}  // namespace kanafix::cli
