// The options and file names of one invocation of the kanafix tool, and the
// parser that reads them from the argument list.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace kanafix::cli {

struct CommandLine {
  bool help = false;
  bool version = false;
  bool json = false;
  bool dryRun = false;
  bool embed = false;
  bool inPlace = false;
  std::string logPath;
  std::string tempDir;
  bool tempDirGiven = false;
  std::string outputDir;  // -o DIR; empty when not given
  int jobs = 1;
  // --substitute NAME=FAMILY, in the order given.
  std::vector<std::pair<std::string, std::string>> substitutes;
  // --no-substitutes: neither the built-in table nor the configuration files.
  bool noSubstitutes = false;
  // --list-substitutes: print the resolved stand-in table; no file is needed.
  bool listSubstitutes = false;
  // --password PASSWORD, or --password-file FILE (whose first line is read
  // by the tool before any file is opened).
  std::string password;
  bool passwordGiven = false;
  std::string passwordFile;
  // --files-from FILE ("-": standard input): more inputs, one per line, or
  // NUL-separated with -0. Read by ReadFileList, which adds them to inputs.
  std::string filesFrom;
  bool nullSeparated = false;
  std::vector<std::string> inputs;
  // The second file of the two-file form INPUT OUTPUT; empty otherwise.
  std::string output;
};

// The largest -j accepted.
inline constexpr int kMaxJobs = 256;

// Reads args (the arguments after the program name). On a usage error returns
// false with a one-line description in *error. --help and --version end the
// parse at once and succeed.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine* line, std::string* error);

}  // namespace kanafix::cli
