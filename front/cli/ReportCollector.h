// A repair observer that writes what the run does into a FileReport. A font
// object left alone is listed once, where it is first met, as a replaced one is.
#pragma once
#include <cstdint>
#include <unordered_set>

#include "front/RepairObserver.h"
#include "front/cli/FileReport.h"
#include "koyo/object/CPDFObjRef.h"

namespace kanafix::cli {

class ReportCollector : public RepairObserver {
public:
  explicit ReportCollector(FileReport& report) : report_(report) {}
  void OnDocument(int32_t pageCount, bool recovered) override {
    report_.pages = pageCount;
    report_.recovered = recovered;
  }
  void OnEncrypted(const std::string& handler) override { report_.security = handler; }
  void OnReplaced(const FontVisit& font, const std::string& encoding) override {
    ReplacedFont replaced;
    replaced.font = font;
    replaced.encoding = encoding;
    report_.replaced.push_back(std::move(replaced));
  }
  void OnTextCoverage(const FontVisit& font, const TextCoverage& coverage) override {
    if (ReplacedFont* replaced = Find(font)) {
      replaced->hasCoverage = true;
      replaced->coverage = coverage;
    }
  }
  void OnEmbedding(const FontVisit& font, const Embedding& embedding) override {
    if (ReplacedFont* replaced = Find(font)) {
      replaced->hasEmbedding = true;
      replaced->embedding = embedding;
      return;
    }
    // A complete font left alone, given a subset.
    for (SkippedFont& skipped : report_.skipped) {
      if (skipped.font.objectNumber == font.objectNumber && skipped.font.generation == font.generation) {
        skipped.hasEmbedding = true;
        skipped.embedding = embedding;
        return;
      }
    }
  }
  void OnSkipped(const FontVisit& font, SkipReason reason) override {
    const uint64_t key = koyo::PackedObjRef(font.objectNumber, font.generation);
    if (font.objectNumber >= 0 && !skippedObjects_.insert(key).second) {
      return;
    }
    report_.skipped.push_back({font, reason});
  }

private:
  ReplacedFont* Find(const FontVisit& font) {
    for (ReplacedFont& replaced : report_.replaced) {
      if (replaced.font.objectNumber == font.objectNumber && replaced.font.generation == font.generation) {
        return &replaced;
      }
    }
    return nullptr;
  }

  FileReport& report_;
  // The fonts left alone reported so far, by object number and generation
  // in one number: a font met again on each page is looked up each time.
  std::unordered_set<uint64_t> skippedObjects_;
};

}  // namespace kanafix::cli
