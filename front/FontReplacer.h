// How a replacement font is made: built from the installed font (or built-in
// substitute) and put in the place of the old font, under its object number,
// in the document's update.
#pragma once
#include <string>

namespace koyo {
class CPDFDoc;
class CPDFObjRef;
}  // namespace koyo

namespace kanafix {

class FontReplacer {
public:
  // dryRun: the font is built (so that a font that cannot be built fails the
  // run as it would) but not registered.
  FontReplacer(koyo::CPDFDoc* doc, bool dryRun) : doc_(doc), dryRun_(dryRun) {}

  // Replaces the font at ref by a new font for baseFont with the given
  // encoding (empty: the creator chooses). Returns the encoding of the new
  // font. Throws a DriverFailure when the font cannot be built or registered.
  std::string Replace(const koyo::CPDFObjRef& ref, const std::string& baseFont, const std::string& encoding);

private:
  koyo::CPDFDoc* doc_;
  bool dryRun_;
};

}  // namespace kanafix
