// Where a document's fonts are: visits every entry of the Font resources of
// the places that hold resources, in document order, each with the place it
// was found in. The walk reads pages one at a time and lets each go once its
// fonts have been visited.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace koyo {
class CPDFAtom;
class CPDFDoc;
class CPDFPage;
}  // namespace koyo

namespace kanafix {

// Where a font resource was found.
struct FontPlace {
  int32_t page = 0;   // counted from 1; 0 for places of the document as a whole
  std::string where;  // within the page ("form /Fm1"), or the document's place; empty for the page itself
};

class FontWalk {
public:
  // Receives each Font resource entry: its place, its key and its value as
  // stored (a reference or a direct dictionary).
  using Visitor = std::function<void(const FontPlace& place, const std::string& resourceName, koyo::CPDFAtom* value)>;

  // strictFonts: a page whose resources have no Font dictionary ends the walk
  // with "cannot get PDF Resources"; without it such a page is passed over.
  FontWalk(koyo::CPDFDoc* doc, int32_t pageCount, bool strictFonts);

  // Receives each page once its fonts have been visited, before the walk
  // lets it go.
  using PageVisitor = std::function<void(koyo::CPDFPage& page)>;

  // Visits the fonts of every page in order. Throws a DriverFailure when a
  // page cannot be read, or (strict) has no fonts.
  void Run(const Visitor& visit, const PageVisitor& pageDone = {});

private:
  void VisitPage(int32_t index, const Visitor& visit, const PageVisitor& pageDone);

  koyo::CPDFDoc* doc_;
  int32_t pageCount_;
  bool strictFonts_;
};

}  // namespace kanafix
