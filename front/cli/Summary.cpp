/*
 * Counts each finished file into the run totals and prints the closing summary from them; a failed
 * file is counted only as a failure, keeping its input and message, and adds nothing to
 * fontsReplaced.
 */
#include "front/cli/Summary.h"

#include "front/cli/DisplayText.h"

namespace kanafix::cli {

void RunTotals::Add(const FileReport& report) {
  if (!report.ok) {
    failures.emplace_back(report.input, report.message);
    return;
  }
  if (report.replaced.empty() && CompleteFontsEmbedded(report) == 0) {
    ++nothingToDo;
  } else {
    ++repaired;
  }
  fontsReplaced += static_cast<int64_t>(report.replaced.size());
}

std::string FormatSummary(const RunTotals& totals, bool dryRun) {
  const int64_t files = totals.Files();
  // Only the file and font words change with the count: "1 file: 0 repaired, 1 with nothing to do,
  // 0 failed; 0 fonts replaced".
  std::string out = std::to_string(files) + (files == 1 ? " file: " : " files: ");
  out += std::to_string(totals.repaired) + (dryRun ? " to repair, " : " repaired, ");
  out += std::to_string(totals.nothingToDo) + " with nothing to do, ";
  out += std::to_string(totals.failures.size()) + " failed; ";
  out += std::to_string(totals.fontsReplaced) + (totals.fontsReplaced == 1 ? " font" : " fonts");
  out += dryRun ? " to replace\n" : " replaced\n";
  for (const auto& [input, message] : totals.failures) {
    out += "failed: " + PathText(input) + ": " + PathText(message) + "\n";
  }
  return out;
}

}  // namespace kanafix::cli
