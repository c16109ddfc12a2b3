// The outcome of one file of a run: where it was written, whether it worked,
// and what happened to each font met. Built by ReportCollector in the worker
// that repaired the file, carried to the main process by ReportWire, printed by
// TextReport or JsonReport.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "front/RepairObserver.h"

namespace kanafix::cli {

struct ReplacedFont {
  FontVisit font;
  std::string encoding;  // the CMap name of the new Type 0 font, e.g. 90ms-RKSJ-H
  bool hasCoverage = false;
  TextCoverage coverage{};  // what the pages' text asks of it (when hasCoverage)
  bool hasEmbedding = false;
  Embedding embedding{};    // what embedding did (when hasEmbedding)
};

struct SkippedFont {
  FontVisit font;
  SkipReason reason = SkipReason::kNotInstalled;
  // With --embed, a complete font left alone still gets a subset.
  bool hasEmbedding = false;
  Embedding embedding{};  // what embedding did (when hasEmbedding)
};

struct FileReport {
  std::string input;
  std::string output;         // where the repaired file goes (the input itself in place)
  std::string renamedFrom;    // non-empty when a name clash changed the output name: the name first wanted
  bool ok = false;
  bool dryRun = false;
  std::string message;        // the failure message; empty on success
  int32_t pages = -1;         // -1 while unknown
  std::string security;       // the security handler of an encrypted file, e.g. "AES-256, revision 6"; empty otherwise
  bool recovered = false;     // the file was damaged and read by the objects found in it
  std::vector<ReplacedFont> replaced;
  std::vector<SkippedFont> skipped;
};

// The complete fonts (left alone) that were given a subset: with them the file
// changes though no font is replaced.
inline int64_t CompleteFontsEmbedded(const FileReport& report) {
  int64_t count = 0;
  for (const SkippedFont& f : report.skipped) count += f.hasEmbedding && f.embedding.embedded ? 1 : 0;
  return count;
}

}  // namespace kanafix::cli
