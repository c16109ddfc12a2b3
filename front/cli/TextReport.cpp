/*
 * Renders one file's report as text: a header line with input, output, pages and what was done,
 * then a table row per replaced font and then per font left alone, then detail lines on coverage
 * and embedding. Rows are built as six cells first, so that each column can be padded to its
 * widest cell as measured by Width.
 */
#include "front/cli/TextReport.h"

#include <algorithm>
#include <array>
#include <vector>

#include "front/cli/CoverageText.h"
#include "front/cli/DisplayText.h"

namespace kanafix::cli {

namespace {

constexpr size_t kColumns = 6;
using Row = std::array<std::string, kColumns>;

// Count(1, "page", "pages") gives "1 page", Count(0, ...) gives "0 pages".
std::string Count(int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Fills the first five cells; the sixth, what became of the font, is set by the caller.
Row FontColumns(const FontVisit& font) {
  Row row;
  row[0] = FontPlaceText(font);
  row[1] = FontNameText(font.resourceName);
  // A negative object number marks a direct font dictionary, shown as "direct"; an indirect one is
  // shown as a reference, e.g. "12 0 R".
  row[2] = font.objectNumber < 0 ? "direct"
                                 : std::to_string(font.objectNumber) + " " + std::to_string(font.generation) + " R";
  row[3] = font.subtype.empty() ? "-" : FontNameText(font.subtype);
  row[4] = font.baseFont.empty() ? "-" : FontNameText(font.baseFont);
  return row;
}

// Display width of UTF-8 text: one column per character, two for the wide
// ranges Japanese text uses (kanji, kana, full-width forms).
size_t Width(const std::string& text) {
  size_t width = 0;
  for (size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    // The lead byte alone sets the sequence length, and only three-byte sequences are decoded:
    // every wide range listed lies within U+1100 to U+FFE6, all three-byte code points, so
    // two-byte characters count one column and four-byte ones two. E.g. "あ" (E3 81 82) decodes to
    // U+3042, inside 0x2E80 to 0xA4CF, width 2.
    size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    uint32_t cp = b;
    if (length == 3 && i + 2 < text.size()) {
      cp = (b & 0x0Fu) << 12 | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6 |
           (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
    }
    const bool wide = length == 4 || (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
                      (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
                      (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
                      (cp >= 0xFFE0 && cp <= 0xFFE6);
    width += wide ? 2 : 1;
    i += length;
  }
  return width;
}

}  // namespace

std::string FormatTextReport(const FileReport& report) {
  std::string out = PathText(report.input);
  // A dry run is reported as such even when the output would be the input.
  if (report.dryRun) {
    out += " (dry run)";
  } else if (report.output == report.input) {
    out += " (in place)";
  } else {
    out += " -> " + PathText(report.output);
    if (!report.renamedFrom.empty()) out += " (renamed from " + PathText(report.renamedFrom) + ")";
  }
  out += ": ";
  // A negative page count means the count is unknown.
  out += report.pages < 0 ? std::string("? pages") : Count(report.pages, "page", "pages");
  if (!report.security.empty()) out += ", encrypted (" + report.security + ")";
  out += ", ";
  if (report.recovered) out += "damaged file recovered, ";
  const int64_t embeddedComplete = CompleteFontsEmbedded(report);
  if (report.replaced.empty() && embeddedComplete > 0) {
    // Complete fonts given subsets: the file changed though no font was replaced.
    out += Count(embeddedComplete, "complete font", "complete fonts") + " embedded";
  } else if (report.replaced.empty()) {
    // A repair that replaces nothing writes nothing.
    out += report.dryRun ? "nothing to replace" : "nothing to do";
  } else {
    out += Count(static_cast<int64_t>(report.replaced.size()), "font", "fonts");
    out += report.dryRun ? " to replace" : " replaced";
  }
  if (!report.skipped.empty()) out += ", " + std::to_string(report.skipped.size()) + " left alone";
  out += "\n";

  std::vector<Row> rows;
  for (const ReplacedFont& f : report.replaced) {
    Row row = FontColumns(f.font);
    row[5] = "-> " + FontNameText(f.encoding);
    if (!f.font.standIn.empty()) row[5] += " (metrics of " + FontNameText(f.font.standIn) + ")";
    rows.push_back(std::move(row));
  }
  for (const SkippedFont& f : report.skipped) {
    Row row = FontColumns(f.font);
    row[5] = std::string("left alone: ") + SkipReasonText(f.reason);
    rows.push_back(std::move(row));
  }
  std::array<size_t, kColumns> widths{};
  for (const Row& row : rows) {
    for (size_t c = 0; c < kColumns; ++c) widths[c] = std::max(widths[c], Width(row[c]));
  }
  for (const Row& row : rows) {
    std::string line = " ";
    for (size_t c = 0; c < kColumns; ++c) {
      line += " " + row[c];
      // Every cell but the last is padded to its column's width plus one space: with a column
      // width of 7 the cell "page 1" (width 6) gets two spaces. The last cell is not padded, so
      // lines carry no trailing blanks.
      if (c + 1 < kColumns) line.append(widths[c] - Width(row[c]) + 1, ' ');
    }
    out += line + "\n";
  }
  // Detail lines follow the table: coverage and embedding for replaced fonts, embedding only for
  // fonts left alone, each named by resource name and BaseFont.
  for (const ReplacedFont& f : report.replaced) {
    const std::string font = "  " + FontNameText(f.font.resourceName) + " " + FontNameText(f.font.baseFont);
    if (f.hasCoverage) out += font + " text: " + CoverageText(f.coverage) + "\n";
    if (f.hasEmbedding) out += font + " " + EmbeddingText(f.embedding) + "\n";
  }
  for (const SkippedFont& f : report.skipped) {
    if (!f.hasEmbedding) continue;
    out += "  " + FontNameText(f.font.resourceName) + " " + FontNameText(f.font.baseFont) + " " +
           EmbeddingText(f.embedding) + "\n";
  }
  return out;
}

}  // namespace kanafix::cli
