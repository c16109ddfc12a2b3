// Reading the stand-in configuration files and command-line pairs.
#include "koyo/sysfont/StandInSettings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace koyo {
namespace {

// Creates a unique empty file with mkstemp and closes its descriptor, then writes `text` through a
// fresh ofstream opened by path; the caller must remove the returned file.
std::string WriteTemp(const std::string& text) {
  char path[] = "/tmp/kanafix-standins-XXXXXX";
  const int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  if (fd >= 0) close(fd);
  std::ofstream(path) << text;
  return path;
}

TEST(StandInSettings, FileGivesPairsAndNamesItsBadLines) {
  const std::string path = WriteTemp(
      "# stand-ins of this office\n"
      "\n"
      "MS Mincho = IPAexMincho\n"
      "  Corp-Gothic=IPA\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF  \r\n"
      "just a name\n"
      "= IPAMincho\n"
      "MS-Gothic =\n"
      "A=B=C\n");
  StandInSettings settings;
  std::vector<std::string> problems;
  ReadStandInFile(path, settings, problems);
  // Reading copies everything into `settings` and `problems`, so the file can go before the
  // checks.
  std::remove(path.c_str());
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"MS Mincho", "IPAexMincho"},
      {"Corp-Gothic", "IPA\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF"},
      {"A", "B=C"},
  };
  EXPECT_EQ(settings.overrides, expected);
  EXPECT_EQ(problems, (std::vector<std::string>{path + ":5: expected NAME = FAMILY", path + ":6: expected NAME = FAMILY",
                                                path + ":7: expected NAME = FAMILY"}));
}

// A file that does not exist is silently skipped. A directory is reported once and adds no pairs,
// so `overrides` stays empty after both calls.
TEST(StandInSettings, MissingFileIsNoProblemAndAFolderIs) {
  StandInSettings settings;
  std::vector<std::string> problems;
  ReadStandInFile("/nonexistent/kanafix/substitutes.conf", settings, problems);
  EXPECT_TRUE(problems.empty());
  ReadStandInFile("/tmp", settings, problems);
  EXPECT_EQ(problems.size(), 1u);
  EXPECT_TRUE(settings.overrides.empty());
}

// The system-wide file is listed before the user's. The user's file lies under XDG_CONFIG_HOME
// when that is absolute, and otherwise under HOME + "/.config".
TEST(StandInSettings, ConfigFilesFollowTheXdgRules) {
  const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
  const std::string savedXdg = oldXdg ? oldXdg : "";
  setenv("XDG_CONFIG_HOME", "/home/u/.cfg", 1);
  setenv("HOME", "/home/u", 1);
  EXPECT_EQ(StandInConfigFiles(),
            (std::vector<std::string>{"/etc/kanafix/substitutes.conf", "/home/u/.cfg/kanafix/substitutes.conf"}));
  // A relative XDG_CONFIG_HOME is ignored, as the rules say.
  setenv("XDG_CONFIG_HOME", "rel", 1);
  EXPECT_EQ(StandInConfigFiles(),
            (std::vector<std::string>{"/etc/kanafix/substitutes.conf", "/home/u/.config/kanafix/substitutes.conf"}));
  // Unset again when it was unset before, because an empty value is not the same as no variable.
  if (oldXdg) {
    setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
}

// A pair needs both a name and a family around the '='. " = " shows that spaces alone give
// neither.
TEST(StandInSettings, CommandLinePairs) {
  std::pair<std::string, std::string> pair;
  EXPECT_TRUE(ParseStandInPair("MS-Mincho=IPAMincho", pair));
  EXPECT_EQ(pair, (std::pair<std::string, std::string>{"MS-Mincho", "IPAMincho"}));
  for (const char* bad : {"MS-Mincho", "=IPAMincho", "MS-Mincho=", " = ", ""}) {
    EXPECT_FALSE(ParseStandInPair(bad, pair)) << bad;
  }
}

}  // namespace
}  // namespace koyo
