// What a repair run tells an interested caller about each font it meets: the
// report of the command-line tool is built from these calls. DoKanafix does not
// use it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kanafix {

// Why a font of a page's resources was left as it was.
enum class SkipReason {
  kDirect,         // a font dictionary written inside the resources, not an object of its own
  kNotInstalled,   // no installed font, nor a built-in substitute, has its name
  kNotJapanese,    // the installed font of that name is not a Shift-JIS font
  kEmbedded,       // it carries an embedded font program, which a replacement would lose
  kEncodingStream, // a composite font whose Encoding is an embedded CMap
  kComplete,       // a composite font whose descendant already has widths and a descriptor
  kNoJapaneseFont, // a Japanese font's name, but no Japanese font is installed to stand in
};

// A short English phrase for the report.
inline const char* SkipReasonText(SkipReason reason) {
  switch (reason) {
    case SkipReason::kDirect: return "direct font dictionary";
    case SkipReason::kNotInstalled: return "not installed";
    case SkipReason::kNotJapanese: return "not a Japanese font";
    case SkipReason::kEmbedded: return "embedded font program";
    case SkipReason::kEncodingStream: return "embedded CMap";
    case SkipReason::kComplete: return "already has widths";
    case SkipReason::kNoJapaneseFont: return "not installed: no Japanese font on this system; install fonts-ipafont";
  }
  return "";
}
// A stable identifier for machine-readable reports.
inline const char* SkipReasonKey(SkipReason reason) {
  switch (reason) {
    case SkipReason::kDirect: return "direct";
    case SkipReason::kNotInstalled: return "not-installed";
    case SkipReason::kNotJapanese: return "not-japanese";
    case SkipReason::kEmbedded: return "embedded";
    case SkipReason::kEncodingStream: return "encoding-stream";
    case SkipReason::kComplete: return "complete";
    case SkipReason::kNoJapaneseFont: return "no-japanese-font";
  }
  return "";
}

// One font met on a page, as the report names it.
struct FontVisit {
  int32_t page = 0;            // counted from 1; 0 for a place of the document as a whole
  std::string where;           // the place within the page, or of the document; empty for the page itself
  std::string resourceName;    // key in the page's Font resources, e.g. "F1"
  int32_t objectNumber = -1;   // -1 for a direct font
  int32_t generation = -1;
  std::string subtype;         // Subtype as it was (TrueType, Type0, ...)
  std::string baseFont;        // BaseFont as it was
  // For a replaced font: the full name of the installed font whose metrics
  // the replacement took, when it stands in for the font named (empty when
  // the font is installed under its own name).
  std::string standIn;
};

// Where a font was found, for reports: "page 3", "page 3, form /Fm1",
// "AcroForm default resources".
inline std::string FontPlaceText(const FontVisit& font) {
  if (font.page <= 0) return font.where;
  std::string text = "page " + std::to_string(font.page);
  return font.where.empty() ? text : text + ", " + font.where;
}
// What the pages' text asks of one replaced font: the characters they show
// with it, and those the installed (or stand-in) font it is measured from has
// no glyph for.
struct TextCoverage {
  int64_t characters = 0;          // characters shown with the font; 0: the font is unused
  std::string checkedFont;         // family name of the font whose glyphs were checked; empty: not checked
  std::vector<uint32_t> missing;   // distinct characters without a glyph there (Unicode), in first-shown order
  int32_t unreadablePages = 0;     // pages using the font whose content could not be read
};

// What embedding did for one replaced font (or complete one, with --embed).
struct Embedding {
  bool embedded = false;
  std::string why;         // when not embedded
  std::string fontFamily;  // family of the face the subset is taken from
  int64_t glyphs = 0;      // glyphs in the subset besides .notdef
  int64_t bytes = 0;       // size of the subset font file, uncompressed
};

class RepairObserver {
public:
  virtual ~RepairObserver() = default;
  // The page count, once known (-1 when it cannot be read), and whether the
  // file was damaged and read by the objects found in it.
  virtual void OnDocument(int32_t /*pageCount*/, bool /*recovered*/) {}
  // The file is encrypted; handler names its security handler ("RC4 128-bit,
  // revision 3"). Called once the file has opened, before OnDocument.
  virtual void OnEncrypted(const std::string& /*handler*/) {}
  // A font replaced (or, in a dry run, one that would be) and the CMap the new
  // font is encoded with.
  virtual void OnReplaced(const FontVisit& /*font*/, const std::string& /*encoding*/) {}
  virtual void OnSkipped(const FontVisit& /*font*/, SkipReason /*reason*/) {}
  // After the pages: the text coverage of a font reported replaced, named by
  // its first visit.
  virtual void OnTextCoverage(const FontVisit& /*font*/, const TextCoverage& /*coverage*/) {}
  // After the pages, when embedding was asked for: whether a subset of its
  // font went into a replaced font, or why not.
  virtual void OnEmbedding(const FontVisit& /*font*/, const Embedding& /*embedding*/) {}
};

}  // namespace kanafix
