// The inputs read from a file list (--files-from): one name a line, or
// NUL-separated (-0) for names made by `find -print0`, which may hold any
// byte but NUL. Names in a list are always files, never options.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "front/cli/CommandLine.h"

namespace kanafix::cli {

// Splits the list's text into names. Lines end with '\n' (the last may lack
// it); nothing else is stripped, so names keep spaces and '\r'. Empty entries
// are skipped. A NUL byte in a line-separated list is an error (the list was
// made for -0).
bool SplitFileList(const std::string& text, bool nullSeparated, std::vector<std::string>* names,
                   std::string* error);

// Reads line->filesFrom ("-": standardInput) and appends its names to
// line->inputs, after the files named on the command line. False with a
// one-line *error when the list cannot be read or split.
bool ReadFileList(CommandLine* line, std::FILE* standardInput, std::string* error);

}  // namespace kanafix::cli
