#include "koyo/sysfont/StandInSettings.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <unistd.h>

namespace koyo {

namespace {

std::string Trim(const std::string& text) {
  // Only spaces, tabs and carriage returns are trimmed, so a file with CRLF line ends reads the
  // same.
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::vector<std::string> StandInConfigFiles() {
  std::vector<std::string> files = {"/etc/kanafix/substitutes.conf"};
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  // XDG_CONFIG_HOME counts only when it is absolute; otherwise HOME is used, and with neither set
  // only the system file is listed.
  if (xdg && *xdg == '/') {
    files.push_back(std::string(xdg) + "/kanafix/substitutes.conf");
  } else if (home && *home) {
    files.push_back(std::string(home) + "/.config/kanafix/substitutes.conf");
  }
  return files;
}

bool ParseStandInPair(const std::string& text, std::pair<std::string, std::string>& out) {
  // The text is split at the first '=', so "A = B=C" gives ("A", "B=C").
  const size_t equals = text.find('=');
  if (equals == std::string::npos) return false;
  std::string name = Trim(text.substr(0, equals));
  std::string family = Trim(text.substr(equals + 1));
  if (name.empty() || family.empty()) return false;
  out = {std::move(name), std::move(family)};
  return true;
}

void ReadStandInFile(const std::string& path, StandInSettings& out, std::vector<std::string>& problems) {
  // Usually there is no such file: find that out without a stream, whose
  // first construction sets up the C++ locale (tens of page faults).
  errno = 0;
  if (::access(path.c_str(), F_OK) != 0) {
    // ENOENT and ENOTDIR mean the file is absent, which is not reported.
    if (errno != ENOENT && errno != ENOTDIR) problems.push_back(path + ": " + std::strerror(errno));
    return;
  }
  errno = 0;
  std::ifstream in(path);
  if (!in) {
    if (errno != ENOENT && errno != ENOTDIR) problems.push_back(path + ": " + std::strerror(errno));
    return;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string content = Trim(line);
    if (content.empty() || content[0] == '#') continue;
    std::pair<std::string, std::string> pair;
    if (ParseStandInPair(content, pair)) {
      out.overrides.push_back(std::move(pair));
    } else {
      problems.push_back(path + ":" + std::to_string(number) + ": expected NAME = FAMILY");
    }
  }
  // Reaching the end of the file is not an error; only a failed read is reported.
  if (in.bad()) problems.push_back(path + ": " + std::strerror(errno));
}

}  // namespace koyo
