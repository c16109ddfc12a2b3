/*
 * Reads a --files-from list whole into memory, from a named file or from the standard input passed
 * in. It then splits the list into names, which are appended to the command line's inputs.
 */
#include "front/cli/FileList.h"

#include <cerrno>
#include <cstring>

#include "front/cli/DisplayText.h"

namespace kanafix::cli {

namespace {

// Reads all of file into *text; false with errno kept on a read error.
bool ReadAll(std::FILE* file, std::string* text) {
  // Reads in 64 KiB pieces until fread returns 0; ferror then tells a read error apart from the
  // end of the file.
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text->append(buffer, n);
  return !std::ferror(file);
}

}  // namespace

bool SplitFileList(const std::string& text, bool nullSeparated, std::vector<std::string>* names,
                   std::string* error) {
  const char separator = nullSeparated ? '\0' : '\n';
  if (!nullSeparated && text.find('\0') != std::string::npos) {
    *error = "it holds a NUL byte: read a NUL-separated list with -0";
    return false;
  }
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    // A separator at the very start, or two in a row, make an empty entry, which is dropped:
    // 'a\n\nb\n' yields a and b.
    if (end > start) names->push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return true;
}

bool ReadFileList(CommandLine* line, std::FILE* standardInput, std::string* error) {
  const bool fromInput = line->filesFrom == "-";
  const std::string shown = fromInput ? "standard input" : "'" + PathText(line->filesFrom) + "'";
  std::FILE* file = fromInput ? standardInput : std::fopen(line->filesFrom.c_str(), "rb");
  if (!file) {
    *error = "cannot open the file list " + shown + ": " + std::strerror(errno);
    return false;
  }
  std::string text;
  const bool read = ReadAll(file, &text);
  // errno is saved before fclose, which could change it, so the message names the read error.
  const int readErrno = errno;
  // Standard input belongs to the caller and is left open.
  if (!fromInput) std::fclose(file);
  if (!read) {
    *error = "cannot read the file list " + shown + ": " + std::strerror(readErrno);
    return false;
  }
  std::string splitError;
  if (!SplitFileList(text, line->nullSeparated, &line->inputs, &splitError)) {
    *error = "the file list " + shown + " cannot be read: " + splitError;
    return false;
  }
  return true;
}

}  // namespace kanafix::cli
