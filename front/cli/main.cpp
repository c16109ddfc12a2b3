// kanafix: the command-line tool. Reads the command line, plans the outputs,
// initialises the process once and repairs the files in worker processes,
// each keeping one library instance for all the files it repairs (a single
// file is repaired in the tool's own process).
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "front/CPDFLib.h"
#include "front/Log.h"
#include "front/Repair.h"
#include "front/StandIns.h"
#include "front/cli/Batch.h"
#include "front/cli/CommandLine.h"
#include "front/cli/DisplayText.h"
#include "front/cli/FileList.h"
#include "front/cli/OutputPlan.h"
#include "front/cli/ReportCollector.h"
#include "front/cli/Usage.h"
#include "front/kanafix.h"
#include "koyo/platform/Heap.h"

namespace {

using namespace kanafix::cli;

constexpr int kUsageError = 2;

// About what the repair of a small file takes of the heap: made ready at once
// in the process that repairs (see PrepareHeap).
constexpr size_t kRepairHeapBytes = 512 * 1024;

int UsageError(const std::string& error) {
  std::fputs(UsageErrorText(error).c_str(), stderr);
  return kUsageError;
}

size_t TerminalWidth(int fd) {
  struct winsize size;
  if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

// The first line of path (without its line end) into password; false when the
// file cannot be read.
bool ReadPasswordFile(const std::string& path, std::string* password) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::string text;
  int c;
  while ((c = std::fgetc(f)) != EOF && c != '\n') text.push_back(static_cast<char>(c));
  const bool ok = !std::ferror(f);
  std::fclose(f);
  if (!text.empty() && text.back() == '\r') text.pop_back();
  *password = std::move(text);
  return ok;
}

FileReport RepairOne(const PlannedFile& file, bool dryRun, bool embed, const std::optional<std::string>& password) {
  (void)koyo::platform::PrepareHeap(kRepairHeapBytes);
  FileReport report;
  report.input = file.input;
  report.output = file.output;
  report.dryRun = dryRun;
  ReportCollector collector(report);
  kanafix::RepairOptions options;
  options.tempDir = kanafix::ProcessTempDir();
  options.dryRun = dryRun;
  options.writeOnlyChanges = true;
  // The tool passes over scanned and blank pages; the exports do not.
  options.skipPagesWithoutFonts = true;
  options.explainFailures = true;
  options.embed = embed;
  options.observer = &collector;
  options.keepLibrary = true;
  options.password = password;
  std::string message;
  const char* output = file.inPlace ? nullptr : file.output.c_str();
  report.ok = kanafix::RepairFile(file.input.c_str(), output, KANAFIX_INTERFACE_VERSION, options, &message) == 0;
  if (!report.ok) {
    report.message = message;
    // A failed run writes nothing: fonts met before the failure were not replaced.
    report.replaced.clear();
    report.skipped.clear();
  }
  return report;
}

// The resolved stand-in table: one line per name, its stand-in and that
// font's file, or "-" for none.
int ListSubstitutes(FILE* out) {
  std::unique_ptr<koyo::CPDFLib> library(koyo::CPDFLib::Create(nullptr, nullptr, nullptr, nullptr, nullptr));
  if (!library) return 1;
  std::fprintf(out, "%-34s %-26s %s\n", "NAME", "STAND-IN", "FILE");
  for (const koyo::SystemFontCatalog::StandInRow& row : library->ListStandIns()) {
    const std::string standIn = row.standIn.empty() ? "-" : FontNameText(row.standIn);
    const std::string file = row.file.empty() ? "-" : PathText(row.file);
    std::fprintf(out, "%-34s %-26s %s\n", FontNameText(row.name).c_str(), standIn.c_str(), file.c_str());
  }
  if (!library->HasJapaneseFace()) {
    std::fputs("kanafix: no Japanese font on this system; install fonts-ipafont\n", stderr);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  CommandLine line;
  std::string error;
  if (!ParseCommandLine(args, &line, &error)) return UsageError(error);
  if (line.help) {
    std::fputs(HelpText().c_str(), stdout);
    return 0;
  }
  if (line.version) {
    std::fputs(VersionText(KANAFIX_INTERFACE_VERSION, koyo::CPDFLib::kVersion).c_str(), stdout);
    return 0;
  }

  for (const std::string& problem : kanafix::ConfigureStandIns(!line.noSubstitutes, line.substitutes)) {
    std::fprintf(stderr, "kanafix: warning: %s\n", PathText(problem).c_str());
  }
  if (line.listSubstitutes) return ListSubstitutes(stdout);
  if (!line.filesFrom.empty()) {
    if (!ReadFileList(&line, stdin, &error)) return UsageError(error);
    // An empty list from a scheduler or `find` is nothing to do, not an error.
    if (line.inputs.empty()) return 0;
  }

  if (!line.outputDir.empty() && !line.dryRun) {
    struct stat st;
    if (::stat(line.outputDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      return UsageError("output folder '" + PathText(line.outputDir) + "' is not a directory");
    }
  }
  std::optional<std::string> password;
  if (line.passwordGiven) password = line.password;
  if (!line.passwordFile.empty()) {
    std::string text;
    if (!ReadPasswordFile(line.passwordFile, &text)) {
      return UsageError("cannot read the password file '" + PathText(line.passwordFile) + "'");
    }
    password = std::move(text);
  }
  std::vector<PlannedFile> files;
  if (!PlanOutputs(line, &files, &error)) return UsageError(PathText(error));
  if (!line.dryRun && !CheckPlanFiles(&files, &error)) return UsageError(PathText(error));

  if (!kanafix::InitializeProcess(line.logPath.c_str(), line.tempDirGiven ? line.tempDir.c_str() : nullptr)) {
    std::fputs("kanafix: no Japanese locale (ja_JP.SJIS, ja_JP.UTF-8 or C.UTF-8) can be set\n", stderr);
    return 1;
  }
  if (!line.logPath.empty() && !kanafix::LogIsWritable()) {
    std::fprintf(stderr, "kanafix: cannot open the log file '%s'\n", PathText(line.logPath).c_str());
    return 1;
  }

  // Clashing names were resolved when the outputs were planned; say so first.
  if (!line.dryRun) {
    for (const PlannedFile& file : files) {
      if (file.renamedFrom.empty()) continue;
      std::fprintf(stderr, "kanafix: %s: '%s' is taken by an earlier input, writing %s\n",
                   PathText(file.input).c_str(), PathText(file.renamedFrom).c_str(), PathText(file.output).c_str());
    }
  }

  BatchSettings settings;
  settings.jobs = line.jobs;
  settings.json = line.json;
  settings.dryRun = line.dryRun;
  settings.summary = files.size() > 1;
  const bool terminal = ::isatty(STDERR_FILENO) == 1;
  ProgressDisplay progress(stderr, terminal, terminal ? TerminalWidth(STDERR_FILENO) : 80);
  const bool dryRun = line.dryRun;
  return RunBatch(
      files, settings,
      [dryRun, embed = line.embed, &password](const PlannedFile& file) { return RepairOne(file, dryRun, embed, password); },
      stdout, stderr,
      progress);
}
