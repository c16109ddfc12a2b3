#include "front/FontWalk.h"

#include "front/DriverFailure.h"
#include "koyo/document/CPDFDoc.h"
#include "koyo/object/CPDFDict.h"
#include "koyo/object/CPDFObjRef.h"
#include "koyo/structure/CPDFPage.h"
#include "koyo/structure/CPDFResDict.h"

namespace kanafix {

using koyo::CPDFObject;

FontWalk::FontWalk(koyo::CPDFDoc* doc, int32_t pageCount, bool strictFonts)
    : doc_(doc), pageCount_(pageCount), strictFonts_(strictFonts) {}

void FontWalk::Run(const Visitor& visit, const PageVisitor& pageDone) {
  for (int32_t i = 0; i < pageCount_; ++i) VisitPage(i, visit, pageDone);
}

void FontWalk::VisitPage(int32_t index, const Visitor& visit, const PageVisitor& pageDone) {
  koyo::CPDFObjRef pageRef;
  koyo::CPDFPage* page = doc_->GetPage(index, &pageRef);
  if (!page) ThrowDriverFailure(&doc_->GetError(), "cannot get PDF Page: %d", index + 1);
  koyo::CPDFResDict* resources = page->Get_Resources();
  CPDFObject* fonts = resources ? resources->GetValue(doc_, "Font") : nullptr;
  if (fonts && fonts->IsType(CPDFObject::kDict)) {
    FontPlace place{index + 1, std::string()};
    for (auto& entry : *static_cast<koyo::CPDFDict*>(fonts)) visit(place, entry.key.c_str(), entry.value);
  } else if (strictFonts_) {
    ThrowDriverFailure(&doc_->GetError(), "cannot get PDF Resources");
  }
  if (pageDone) pageDone(*page);
  // Nothing of the page is needed any more: it goes, with what it holds
  // directly (its own resources, usually), and is read and realized again
  // if asked for. Indirect resource dictionaries stay: a Pages node may
  // hold the same one, realized, for the pages that inherit it.
  (void)doc_->UnloadObj(pageRef);
}

}  // namespace kanafix
