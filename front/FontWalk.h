// Where a document's fonts are: visits every entry of the Font resources of
// the places that hold resources, in document order, each with the place it
// was found in. The places are each page's resources and, within them, the
// form XObjects they draw (nested forms too), tiling patterns and Type 3
// fonts with resources of their own, the appearance streams of the page's
// annotations (every appearance state), and after the pages the interactive
// form's default resources. Each form, pattern and Type 3 font is visited
// once however often it is used; references that lead back into a place
// being visited, and nesting deeper than kMaxNesting, are not followed.
// Only dictionaries are read: no stream's content is decoded. The walk reads
// pages one at a time and lets each go once its fonts have been visited.
#pragma once
#include <cstdint>
#include <functional>
#include <set>
#include <unordered_set>
#include <vector>
#include <string>
#include <utility>

namespace koyo {
class CPDFAtom;
class CPDFDict;
class CPDFDoc;
class CPDFObject;
class CPDFObjRef;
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
  // Deepest chain of places inside places (a form in a form in a page...).
  static constexpr int32_t kMaxNesting = 32;

  // Receives each Font resource entry: its place, its key and its value as
  // stored (a reference or a direct dictionary).
  using Visitor = std::function<void(const FontPlace& place, const std::string& resourceName, koyo::CPDFAtom* value)>;

  // strictFonts: a page whose resources have no Font dictionary ends the walk
  // with "cannot get PDF Resources"; without it such a page is passed over.
  FontWalk(koyo::CPDFDoc* doc, int32_t pageCount, bool strictFonts);

  // Receives each page once its fonts have been visited, before the walk
  // lets it go.
  using PageVisitor = std::function<void(koyo::CPDFPage& page)>;

  // Visits the fonts of every page in order, then those of the document's
  // form. Throws a DriverFailure when a page cannot be read, or (strict) has
  // no fonts.
  void Run(const Visitor& visit, const PageVisitor& pageDone = {});

private:
  void VisitPage(int32_t index, const Visitor& visit, const PageVisitor& pageDone);
  // The fonts of a resource dictionary, then the places inside it.
  void VisitResources(const FontPlace& place, koyo::CPDFDict& resources, const Visitor& visit, int32_t depth);
  // The Resources of a form, pattern or Type 3 font met under label.
  void VisitInner(const FontPlace& outer, const std::string& label, koyo::CPDFDict& holder, const Visitor& visit,
                  int32_t depth);
  void VisitAnnotations(const FontPlace& place, koyo::CPDFObject* annots, const Visitor& visit);
  void VisitAppearance(const FontPlace& place, const std::string& label, koyo::CPDFObject* value,
                       const Visitor& visit);
  void VisitFormDefaults(const Visitor& visit);
  // True the first time the object of ref is met (a direct value: always).
  bool FirstVisit(const koyo::CPDFObjRef& ref);

  koyo::CPDFDoc* doc_;
  int32_t pageCount_;
  bool strictFonts_;
  // Forms, patterns, Type 3 fonts and resource dictionaries visited, by object.
  std::set<std::pair<int32_t, int32_t>> visited_;
  // Font objects looked at for Type 3 resources (object and generation).
  std::unordered_set<uint64_t> fontsLookedAt_;
  // The dictionaries being gone through further up (resources, annotations,
  // their appearances): an image drawn by one of them that is the very same
  // object stays loaded.
  std::vector<const koyo::CPDFObject*> held_;
  // Images and forms looked at on the page being visited: let go once the
  // page is done, so that the reading of its text (which draws them) finds
  // them loaded instead of reading them again.
  std::vector<std::pair<int32_t, int32_t>> lookedAt_;
  void LetGoLookedAt();
};

}  // namespace kanafix
