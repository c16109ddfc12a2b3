// One repair of one file, as DoKanafix performs it: the version check, the copy
// to the output path, the driver run, and cleaning up after a failure. The
// command-line tool calls it directly to add an observer and a dry run.
#pragma once
#include <optional>
#include <string>

namespace kanafix {

class RepairObserver;

struct RepairOptions {
  // Directory for temporary files; empty: the system's.
  std::string tempDir;
  // Examine and report the fonts, write nothing (no copy, no update).
  bool dryRun = false;
  // When no font is replaced, write nothing: the output is an exact copy of
  // the input, and a file repaired in place is left untouched. (The exports
  // always write an update, which brings the Info dictionary up to date.)
  bool writeOnlyChanges = false;
  // The password of an encrypted file (user or owner), tried after the
  // empty user password; unset: only the empty one is tried.
  std::optional<std::string> password;
  // Pass over a page whose resources have no Font entry (a scanned or blank
  // page) instead of failing the run with "cannot get PDF Resources".
  bool skipPagesWithoutFonts = false;
  // Messages for a person at the command line: a failure names the input
  // (not the output or working copy) and ends with its cause in words.
  bool explainFailures = false;
  // Each replaced font carries a subset of the font it is measured from.
  bool embed = false;
  // Receives what happens to each font; may be null.
  RepairObserver* observer = nullptr;
  // Work with the library instance this process keeps (made by the first run
  // that asks for it, with that run's tempDir) instead of a new one: the font
  // catalogue, the installed fonts' widths and the CMaps it has loaded serve
  // every later run. The tool's workers do so for all the files they repair.
  bool keepLibrary = false;
};

// Repairs inputPath into outputPath (null or empty: in place). version null
// skips the version check. Returns 0 on success and 1 on failure, with the
// message in *message (when given). A failed run leaves the input unchanged
// and no output file behind.
int RepairFile(const char* inputPath, const char* outputPath, const char* version, const RepairOptions& options,
               std::string* message);

// The stored settings of KanafixInitialize, shared by the exports and the tool.
bool InitializeProcess(const char* logPath, const char* tempDir);
const std::string& ProcessTempDir();

}  // namespace kanafix
