/*
 * Writes one file's report as a single JSON object on one line, with its keys in a fixed order;
 * null stands for an unknown or absent value. Text fields pass through PathText or FontNameText
 * before JsonString, so bytes that are not UTF-8 arrive as '#XX' escapes rather than U+FFFD. The
 * 'text' and 'embedding' objects appear only when the report holds them.
 */
#include "front/cli/JsonReport.h"

#include "front/cli/CoverageText.h"
#include "front/cli/DisplayText.h"

namespace kanafix::cli {

namespace {

// jsonValue must already be JSON (a quoted string, a number, a literal or an object); only the key
// is quoted here.
std::string Field(const char* key, const std::string& jsonValue) {
  return std::string("\"") + key + "\":" + jsonValue;
}

std::string Number(int64_t value) { return std::to_string(value); }

// The text coverage of a replaced font: characters shown (0: unused), the
// font whose glyphs were checked (null: not checked), the characters it lacks.
std::string CoverageFields(const TextCoverage& coverage) {
  // Every missing character is listed here, unlike CoverageText, which stops at kListed.
  std::string missing = "[";
  for (size_t i = 0; i < coverage.missing.size(); ++i) {
    if (i > 0) missing += ",";
    missing += JsonString(Utf8(coverage.missing[i]));
  }
  missing += "]";
  return "{" + Field("characters", Number(coverage.characters)) + "," +
         Field("unused", coverage.characters == 0 ? "true" : "false") + "," +
         Field("checkedFont", coverage.checkedFont.empty() ? "null" : JsonString(FontNameText(coverage.checkedFont))) +
         "," + Field("missing", missing) + "," + Field("unreadablePages", Number(coverage.unreadablePages)) + "}";
}

std::string FontFields(const FontVisit& font) {
  // A negative objectNumber makes both object and generation null; a page of 0 or less makes page
  // null.
  const bool direct = font.objectNumber < 0;
  return Field("page", font.page > 0 ? Number(font.page) : "null") + "," +
         Field("place", JsonString(PathText(FontPlaceText(font)))) + "," +
         Field("resource", JsonString(FontNameText(font.resourceName))) +
         "," + Field("object", direct ? "null" : Number(font.objectNumber)) + "," +
         Field("generation", direct ? "null" : Number(font.generation)) + "," +
         Field("subtype", JsonString(FontNameText(font.subtype))) + "," +
         Field("baseFont", JsonString(FontNameText(font.baseFont)));
}

// What embedding did: embedded with the subset's figures, or the reason not.
std::string EmbeddingFields(const Embedding& embedding) {
  if (!embedding.embedded) return "{" + Field("embedded", "false") + "," + Field("reason", JsonString(embedding.why)) + "}";
  return "{" + Field("embedded", "true") + "," + Field("font", JsonString(embedding.fontFamily)) + "," +
         Field("glyphs", Number(embedding.glyphs)) + "," + Field("bytes", Number(embedding.bytes)) + "}";
}

}  // namespace

std::string FormatJsonReport(const FileReport& report) {
  std::string out = "{";
  out += Field("file", JsonString(PathText(report.input))) + ",";
  out += Field("output", JsonString(PathText(report.output))) + ",";
  out += Field("renamedFrom", report.renamedFrom.empty() ? "null" : JsonString(PathText(report.renamedFrom))) + ",";
  // ok alone decides the status; message is written even when it is empty.
  out += Field("status", report.ok ? "\"ok\"" : "\"failed\"") + ",";
  out += Field("message", JsonString(PathText(report.message))) + ",";
  out += Field("dryRun", report.dryRun ? "true" : "false") + ",";
  out += Field("pages", report.pages < 0 ? "null" : Number(report.pages)) + ",";
  // encrypted is derived from security being non-empty, so the two never disagree; security is
  // quoted without PathText.
  out += Field("encrypted", report.security.empty() ? "false" : "true") + ",";
  out += Field("security", report.security.empty() ? "null" : JsonString(report.security)) + ",";
  out += Field("recovered", report.recovered ? "true" : "false") + ",";
  out += "\"replaced\":[";
  for (size_t i = 0; i < report.replaced.size(); ++i) {
    const ReplacedFont& f = report.replaced[i];
    if (i) out += ",";
    out += "{" + FontFields(f.font) + "," + Field("encoding", JsonString(FontNameText(f.encoding))) + "," +
           Field("standIn", f.font.standIn.empty() ? "null" : JsonString(FontNameText(f.font.standIn)));
    if (f.hasCoverage) out += "," + Field("text", CoverageFields(f.coverage));
    if (f.hasEmbedding) out += "," + Field("embedding", EmbeddingFields(f.embedding));
    out += "}";
  }
  out += "],\"skipped\":[";
  for (size_t i = 0; i < report.skipped.size(); ++i) {
    const SkippedFont& f = report.skipped[i];
    if (i) out += ",";
    // Each skipped font gives its reason twice, once as SkipReasonKey and once as SkipReasonText.
    out += "{" + FontFields(f.font) + "," + Field("reason", JsonString(SkipReasonKey(f.reason))) + "," +
           Field("reasonText", JsonString(SkipReasonText(f.reason)));
    if (f.hasEmbedding) out += "," + Field("embedding", EmbeddingFields(f.embedding));
    out += "}";
  }
  // The closing newline makes a run print one JSON object per line, in the order RunBatch prints
  // the reports.
  out += "]}\n";
  return out;
}

}  // namespace kanafix::cli
