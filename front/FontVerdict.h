// What becomes of one font: replaced (and with which CMap its text keeps), or
// left alone, and why.
#pragma once
#include <optional>
#include <string>

#include "front/RepairObserver.h"

namespace koyo {
class CPDFDict;
class CPDFDoc;
class CPDFLib;
}  // namespace koyo

namespace kanafix {

struct FontVerdict {
  // Set when the font is left alone.
  std::optional<SkipReason> skip;
  // The encoding the replacement keeps: a composite font's CMap name, or
  // empty to let the font creator choose.
  std::string encoding;
};

// Judges the indirect font dictionary font, whose BaseFont is baseFont and
// Subtype subtype, against the fonts the library knows.
FontVerdict JudgeFont(koyo::CPDFDoc* doc, koyo::CPDFLib* library, koyo::CPDFDict& font, const std::string& subtype,
                      const std::string& baseFont);

}  // namespace kanafix
