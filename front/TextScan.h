// What the repair learns from the pages' text: for each replaced font, the
// characters the pages show with it, read from the content of the pages that
// name it in their resources (and only those), and which of them the font it
// is measured from has no glyph for.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "front/RepairObserver.h"

namespace koyo {
class CPDFDoc;
class CPDFLib;
class CPDFPage;
class CPDFType0Font;
}  // namespace koyo

namespace kanafix {

class TextScan {
public:
  // Decoded content larger than this is not read for coverage.
  static constexpr int64_t kMaxContentBytes = 256LL << 20;

  // keepCodes: the distinct codes each font shows are kept for ForEachFont.
  TextScan(koyo::CPDFDoc* doc, koyo::CPDFLib* library, bool keepCodes = false);
  ~TextScan();

  // A font replaced, its first visit, the BaseFont it is measured from and the
  // CMap its text is read with.
  void AddFont(const std::pair<int32_t, int32_t>& key, const FontVisit& visit, const std::string& baseFont,
               const std::string& encoding);
  // The current page names a replaced font under resourceName.
  void UseOnPage(const std::string& resourceName, const std::pair<int32_t, int32_t>& key);
  // Reads the page's content when it names a replaced font, then forgets the
  // page's names.
  void FinishPage(koyo::CPDFPage& page);
  // The coverage of each font, in the order they were added.
  void Report(RepairObserver& observer);

  // Each font added, in order: its key, first visit, the BaseFont it is
  // measured from, its CMap and (with keepCodes) the distinct codes its text
  // shows, each one code of the CMap with the Unicode value it converts to
  // (0 when it converts to none).
  using FontVisitor = std::function<void(const std::pair<int32_t, int32_t>& key, const FontVisit& visit,
                                         const std::string& baseFont, const std::string& encoding,
                                         const std::map<std::string, uint32_t>& codes)>;
  void ForEachFont(const FontVisitor& visit) const;

private:
  struct Font;
  void Scan(const std::string& text);
  void Show(Font& font, const unsigned char* bytes, size_t length);
  void CheckGlyphs(Font& font, TextCoverage& coverage) const;
  void KeepCodes(Font& font, const unsigned char* bytes, size_t length) const;

  koyo::CPDFDoc* doc_;
  koyo::CPDFLib* library_;
  bool keepCodes_;
  std::vector<std::unique_ptr<Font>> fonts_;
  std::map<std::pair<int32_t, int32_t>, Font*> byKey_;
  std::map<std::string, Font*> pageFonts_;
};

}  // namespace kanafix
