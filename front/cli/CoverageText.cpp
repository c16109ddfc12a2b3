/*
 * Words a replaced font's text coverage and its embedding outcome as the short phrases the text
 * report prints, and encodes single characters as UTF-8 for those phrases and for the JSON report.
 */
#include "front/cli/CoverageText.h"

#include "front/cli/DisplayText.h"

namespace kanafix::cli {

namespace {

// Caps how many missing characters are written out; any beyond it are replaced by a single ' ...'.
constexpr size_t kListed = 20;

// The singular is used only for exactly 1, so 0 reads '0 characters'.
std::string Count(int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// The encoded length follows the value: below 0x80 one byte, below 0x800 two, below 0x10000 three,
// else four. U+3042 gives E3 81 82.
std::string Utf8(uint32_t c) {
  std::string out;
  if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;  // a lone surrogate unit
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

std::string CoverageText(const TextCoverage& coverage) {
  std::string out;
  if (coverage.characters == 0) {
    out = "unused: no text on its pages";
  } else {
    out = Count(coverage.characters, "character", "characters") + "; ";
    const std::string font = FontNameText(coverage.checkedFont);
    // An empty checkedFont means no glyphs were examined, and it outranks any missing list.
    if (coverage.checkedFont.empty()) {
      out += "glyphs not checked";
    } else if (coverage.missing.empty()) {
      out += "all in " + font;
    } else {
      out += Count(static_cast<int64_t>(coverage.missing.size()), "character", "characters") + " not in " + font + ":";
      for (size_t i = 0; i < coverage.missing.size() && i < kListed; ++i) out += " " + Utf8(coverage.missing[i]);
      if (coverage.missing.size() > kListed) out += " ...";
    }
  }
  // Appended after every branch above, the 'unused' one included.
  if (coverage.unreadablePages > 0) {
    out += ", content of " + Count(coverage.unreadablePages, "page", "pages") + " not read";
  }
  return out;
}

std::string EmbeddingText(const Embedding& embedding) {
  if (!embedding.embedded) return "not embedded: " + embedding.why;
  // Rounds up to whole kilobytes: 1 byte gives 1 KB, 1024 gives 1 KB and 1025 gives 2 KB.
  const int64_t kilobytes = (embedding.bytes + 1023) / 1024;
  return "embedded: " + std::to_string(embedding.glyphs) + (embedding.glyphs == 1 ? " glyph" : " glyphs") + " of " +
         (embedding.fontFamily.empty() ? std::string("its font") : embedding.fontFamily) + " (" +
         std::to_string(kilobytes) + " KB)";
}

}  // namespace kanafix::cli
