/*
 * Turns the argument list into a CommandLine in one pass, then checks how the options combine once
 * every argument is read. Each argument is one of three things: a file name; the `--` that makes
 * all later arguments file names; or an option, whose value is either attached (`--name=value`,
 * `-xVALUE`) or taken from the next argument. File names are collected apart and only placed in
 * inputs or output after the checks.
 */
#include "front/cli/CommandLine.h"

#include <charconv>

#include "koyo/sysfont/StandInSettings.h"

namespace kanafix::cli {

namespace {

// Takes only plain decimals from 1 to kMaxJobs: from_chars accepts no '+' or spaces, the end check
// refuses trailing text such as '4x', and '0' or '300' fail the range.
bool ParseJobs(const std::string& text, int* jobs) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto result = std::from_chars(text.data(), end, value);
  if (text.empty() || result.ec != std::errc() || result.ptr != end || value < 1 || value > kMaxJobs) return false;
  *jobs = value;
  return true;
}

}  // namespace

// Resets *line to its defaults first, so nothing from a reused CommandLine carries over.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine* line, std::string* error) {
  *line = CommandLine();
  std::vector<std::string> files;
  bool optionsEnded = false;

  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone '-' or anything not starting with '-' lands here, as does every argument after '--';
    // a lone '-' is then refused rather than read as standard input.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      if (arg.empty()) {
        *error = "empty file name";
        return false;
      }
      if (arg == "-") {
        *error = "reading from standard input is not supported: name a file";
        return false;
      }
      files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }

    // Split "--name=value" and "-xVALUE" into the option and its attached value.
    std::string name = arg;
    std::string attached;
    bool hasAttached = false;
    // For long options only '=' attaches a value; for short ones anything after the letter does,
    // so '-j4' is '-j' with '4' and '-nx' is '-n' with 'x', which flag refuses as unknown, since
    // short flags are not bundled.
    if (arg.compare(0, 2, "--") == 0) {
      size_t eq = arg.find('=');
      if (eq != std::string::npos) {
        name = arg.substr(0, eq);
        attached = arg.substr(eq + 1);
        hasAttached = true;
      }
    } else if (arg.size() > 2) {
      name = arg.substr(0, 2);
      attached = arg.substr(2);
      hasAttached = true;
    }

    // The option's value: attached, or the next argument.
    auto value = [&](std::string* out) {
      if (hasAttached) {
        *out = attached;
      } else if (i + 1 < args.size()) {
        *out = args[++i];
      } else {
        *error = "option '" + name + "' needs a value";
        return false;
      }
      if (out->empty()) {
        *error = "option '" + name + "' needs a value";
        return false;
      }
      return true;
    };
    auto flag = [&](bool* out) {
      if (hasAttached) {
        *error = arg.compare(0, 2, "--") == 0 ? "option '" + name + "' takes no value" : "unknown option '" + arg + "'";
        return false;
      }
      *out = true;
      return true;
    };

    // Returning here leaves any later argument unchecked, even an unknown option, and skips the
    // combination checks after the loop.
    if (name == "-h" || name == "--help") {
      if (!flag(&line->help)) return false;
      return true;
    } else if (name == "--version") {
      if (!flag(&line->version)) return false;
      return true;
    } else if (name == "--json") {
      if (!flag(&line->json)) return false;
    } else if (name == "-n" || name == "--dry-run" || name == "--list-fonts") {
      if (!flag(&line->dryRun)) return false;
    } else if (name == "--embed") {
      if (!flag(&line->embed)) return false;
    } else if (name == "--in-place") {
      if (!flag(&line->inPlace)) return false;
    } else if (name == "--files-from") {
      // filesFrom is non-empty only once set, because value refuses an empty name; other value
      // options such as -o or --log simply keep the last one given.
      if (!line->filesFrom.empty()) {
        *error = "option '--files-from' is given twice";
        return false;
      }
      if (!value(&line->filesFrom)) return false;
    } else if (name == "-0" || name == "--null") {
      if (!flag(&line->nullSeparated)) return false;
    } else if (name == "--log") {
      if (!value(&line->logPath)) return false;
    } else if (name == "--temp-dir") {
      if (!value(&line->tempDir)) return false;
      line->tempDirGiven = true;
    } else if (name == "--password") {
      // An empty password is tried in any case: the value may be empty.
      if (hasAttached) line->password = attached;
      else if (i + 1 < args.size()) line->password = args[++i];
      else {
        *error = "option '" + name + "' needs a value";
        return false;
      }
      // passwordGiven, not a non-empty password, is what conflicts with --password-file below, so
      // '--password=' still counts.
      line->passwordGiven = true;
    } else if (name == "--password-file") {
      if (!value(&line->passwordFile)) return false;
    } else if (name == "-o" || name == "--output-dir") {
      if (!value(&line->outputDir)) return false;
    } else if (name == "-j" || name == "--jobs") {
      std::string text;
      if (!value(&text)) return false;
      if (!ParseJobs(text, &line->jobs)) {
        *error = "option '" + name + "' needs a whole number from 1 to " + std::to_string(kMaxJobs) + ", not '" +
                 text + "'";
        return false;
      }
    } else if (name == "--substitute") {
      std::string text;
      if (!value(&text)) return false;
      std::pair<std::string, std::string> pair;
      if (!koyo::ParseStandInPair(text, pair)) {
        *error = "option '" + name + "' needs NAME=FAMILY, not '" + text + "'";
        return false;
      }
      line->substitutes.push_back(std::move(pair));
    } else if (name == "--no-substitutes") {
      if (!flag(&line->noSubstitutes)) return false;
    } else if (name == "--list-substitutes") {
      if (!flag(&line->listSubstitutes)) return false;
    } else {
      *error = "unknown option '" + arg + "'";
      return false;
    }
  }

  if (line->listSubstitutes) {
    if (!files.empty() || !line->filesFrom.empty()) {
      *error = "--list-substitutes takes no file";
      return false;
    }
    return true;
  }
  const bool listed = !line->filesFrom.empty();
  if (line->nullSeparated && !listed) {
    *error = "option '-0' needs --files-from";
    return false;
  }
  if (files.empty() && !listed) {
    *error = "no input file";
    return false;
  }
  if (line->passwordGiven && !line->passwordFile.empty()) {
    *error = "--password and --password-file exclude each other";
    return false;
  }
  if (line->inPlace && !line->outputDir.empty()) {
    *error = "-o and --in-place exclude each other";
    return false;
  }
  // With an output folder, in place, or in a dry run (which writes nothing),
  // every file named is an input; otherwise a second name is the output. A
  // list of files needs one of the three: its length is not known here.
  if (line->inPlace || !line->outputDir.empty() || line->dryRun) {
    line->inputs = std::move(files);
  } else if (listed) {
    *error = "--files-from needs -o DIR, --in-place or --dry-run";
    return false;
  } else if (files.size() <= 2) {
    // files is not empty here: an empty files with no list returned above, and a list took an
    // earlier branch. 'a.pdf b.pdf' gives input a.pdf and output b.pdf; 'a.pdf' alone leaves
    // output empty.
    line->inputs.push_back(files[0]);
    if (files.size() == 2) line->output = files[1];
  } else {
    *error = "more than two files need -o DIR or --in-place";
    return false;
  }
  return true;
}

}  // namespace kanafix::cli
