#include "front/FontWalk.h"

#include <algorithm>
#include <string_view>

#include "front/DriverFailure.h"
#include "koyo/document/CPDFDoc.h"
#include "koyo/object/CPDFArray.h"
#include "koyo/object/CPDFDict.h"
#include "koyo/object/CPDFName.h"
#include "koyo/object/CPDFObjRef.h"
#include "koyo/structure/CPDFPage.h"
#include "koyo/structure/CPDFResDict.h"

namespace kanafix {

using koyo::CPDFDict;
using koyo::CPDFObject;
using koyo::CPDFObjRef;

namespace {

bool NameIs(koyo::CPDFDoc* doc, const CPDFDict& dict, const char* key, std::string_view expected) {
  auto* name = dynamic_cast<koyo::CPDFName*>(dict.GetValue(doc, key));
  return name && expected == name->c_str();
}

// A dictionary entry that is a dictionary (never a stream: the walk lets go
// of the streams it has looked at, which must not hold what it is reading).
CPDFDict* DictEntry(koyo::CPDFDoc* doc, const CPDFDict& dict, const char* key, CPDFObjRef* ref = nullptr) {
  CPDFObject* value = dict.GetValue(doc, key, ref);
  return value && value->IsType(CPDFObject::kDict) ? static_cast<CPDFDict*>(value) : nullptr;
}

// A value that is a dictionary or a stream (both are dictionaries), without
// a dynamic_cast: the type code says which class it is.
CPDFDict* AsDict(CPDFObject* value) {
  return value && value->IsType(CPDFObject::kDict | CPDFObject::kStream) ? static_cast<CPDFDict*>(value) : nullptr;
}

std::string Nested(const std::string& outer, const std::string& label) {
  return outer.empty() ? label : outer + ", " + label;
}

}  // namespace

FontWalk::FontWalk(koyo::CPDFDoc* doc, int32_t pageCount, bool strictFonts)
    : doc_(doc), pageCount_(pageCount), strictFonts_(strictFonts) {}

void FontWalk::Run(const Visitor& visit, const PageVisitor& pageDone) {
  visited_.clear();
  fontsLookedAt_.clear();
  held_.clear();
  lookedAt_.clear();
  for (int32_t i = 0; i < pageCount_; ++i) VisitPage(i, visit, pageDone);
  VisitFormDefaults(visit);
  LetGoLookedAt();
}

void FontWalk::LetGoLookedAt() {
  // One the text reading let go already is no longer loaded: nothing is done.
  for (const auto& [number, generation] : lookedAt_) (void)doc_->UnloadObj(CPDFObjRef(number, generation));
  lookedAt_.clear();
}

bool FontWalk::FirstVisit(const CPDFObjRef& ref) {
  return !ref.IsValid() || visited_.insert({ref.GetObjNum(), ref.GetGenNum()}).second;
}

void FontWalk::VisitPage(int32_t index, const Visitor& visit, const PageVisitor& pageDone) {
  CPDFObjRef pageRef;
  koyo::CPDFPage* page = doc_->GetPage(index, &pageRef);
  if (!page) ThrowDriverFailure(&doc_->GetError(), "cannot get PDF Page: %d", index + 1);
  const FontPlace place{index + 1, std::string()};
  koyo::CPDFResDict* resources = page->Get_Resources();
  CPDFObject* fonts = resources ? resources->GetValue(doc_, "Font") : nullptr;
  if ((!fonts || !fonts->IsType(CPDFObject::kDict)) && strictFonts_) {
    ThrowDriverFailure(&doc_->GetError(), "cannot get PDF Resources");
  }
  if (resources) VisitResources(place, *resources, visit, 0);
  VisitAnnotations(place, page->GetValue(doc_, "Annots"), visit);
  if (pageDone) pageDone(*page);
  LetGoLookedAt();
  // Nothing of the page is needed any more: it goes, with what it holds
  // directly (its own resources, usually), and is read and realized again
  // if asked for. Indirect resource dictionaries stay: a Pages node may
  // hold the same one, realized, for the pages that inherit it.
  (void)doc_->UnloadObj(pageRef);
}

void FontWalk::VisitResources(const FontPlace& place, CPDFDict& resources, const Visitor& visit, int32_t depth) {
  CPDFDict* fonts = DictEntry(doc_, resources, "Font");
  if (fonts) {
    for (auto& entry : *fonts) visit(place, entry.key.c_str(), entry.value);
  }
  if (depth >= kMaxNesting) return;
  held_.push_back(&resources);
  // Looked at after the visits: a font the visit replaced is read anew. A
  // font object is looked at once, the first time it is met: what it is then
  // (replaced or not) it stays, and a Type 3 font's resources are visited
  // once anyway.
  if (fonts) {
    for (auto& entry : *fonts) {
      if (entry.value && entry.value->IsReference()) {
        const auto& named = *static_cast<const CPDFObjRef*>(entry.value);
        if (!fontsLookedAt_.insert(named.Packed()).second) continue;
      }
      CPDFObjRef ref;
      CPDFDict* font = AsDict(CPDFObject::Resolve(doc_, entry.value, &ref));
      if (!font || !NameIs(doc_, *font, "Subtype", "Type3") || !FirstVisit(ref)) continue;
      VisitInner(place, "Type 3 font /" + std::string(entry.key.c_str()), *font, visit, depth);
    }
  }
  struct Kind {
    const char* category;
    const char* label;
  };
  for (const Kind& kind : {Kind{"XObject", "form /"}, Kind{"Pattern", "pattern /"}}) {
    CPDFDict* category = DictEntry(doc_, resources, kind.category);
    if (!category) continue;
    for (auto& entry : *category) {
      CPDFObjRef ref;
      CPDFDict* holder = AsDict(CPDFObject::Resolve(doc_, entry.value, &ref));
      if (!holder || !holder->IsType(CPDFObject::kStream)) continue;
      // Forms and tiling patterns draw with resources; images and shading
      // patterns do not.
      const bool draws = kind.label[0] == 'f' ? NameIs(doc_, *holder, "Subtype", "Form")
                                               : holder->HasKey("Resources");
      // Once the page is done, an image or a form looked at is let go
      // (10 000 pages' images would otherwise stay loaded). A form met again
      // may be one whose visit is under way further up, and is kept.
      if (draws) {
        if (!FirstVisit(ref)) continue;
        VisitInner(place, kind.label + std::string(entry.key.c_str()), *holder, visit, depth);
      }
      if (ref.IsValid() && std::find(held_.begin(), held_.end(), holder) == held_.end()) lookedAt_.emplace_back(ref.GetObjNum(), ref.GetGenNum());
    }
  }
  held_.pop_back();
}

void FontWalk::VisitInner(const FontPlace& outer, const std::string& label, CPDFDict& holder, const Visitor& visit,
                          int32_t depth) {
  CPDFObjRef ref;
  CPDFDict* resources = DictEntry(doc_, holder, "Resources", &ref);
  // Resources shared with a place already visited (often the page's own)
  // hold nothing new.
  if (!resources || !FirstVisit(ref)) return;
  const FontPlace place{outer.page, Nested(outer.where, label)};
  VisitResources(place, *resources, visit, depth + 1);
}

void FontWalk::VisitAnnotations(const FontPlace& place, CPDFObject* annots, const Visitor& visit) {
  auto* array = dynamic_cast<koyo::CPDFArray*>(annots);
  if (!array) return;
  for (int32_t i = 0; i < array->Count(); ++i) {
    auto* annot = dynamic_cast<CPDFDict*>(array->GetObj(doc_, i));
    CPDFDict* appearances = annot ? DictEntry(doc_, *annot, "AP") : nullptr;
    if (!appearances) continue;
    const std::string label = "annotation " + std::to_string(i + 1) + " appearance ";
    held_.push_back(annot);
    held_.push_back(appearances);
    for (const char* kind : {"N", "R", "D"}) {
      CPDFObjRef ref;
      CPDFObject* value = appearances->GetValue(doc_, kind, &ref);
      if (FirstVisit(ref)) VisitAppearance(place, label + kind, value, visit);
    }
    held_.resize(held_.size() - 2);
  }
}

void FontWalk::VisitAppearance(const FontPlace& place, const std::string& label, CPDFObject* value,
                               const Visitor& visit) {
  auto* dict = dynamic_cast<CPDFDict*>(value);
  if (!dict) return;
  if (dict->IsType(CPDFObject::kStream)) {
    VisitInner(place, label, *dict, visit, 0);
    return;
  }
  // One appearance per state (On, Off...).
  held_.push_back(dict);
  for (auto& entry : *dict) {
    CPDFObjRef ref;
    auto* state = dynamic_cast<CPDFDict*>(CPDFObject::Resolve(doc_, entry.value, &ref));
    if (state && state->IsType(CPDFObject::kStream) && FirstVisit(ref)) {
      VisitInner(place, label + " /" + entry.key.c_str(), *state, visit, 0);
    }
  }
  held_.pop_back();
}

void FontWalk::VisitFormDefaults(const Visitor& visit) {
  koyo::CPDFTrailer* trailer = doc_->GetTrailer();
  auto* catalog = trailer ? dynamic_cast<CPDFDict*>(trailer->Get_Root()) : nullptr;
  CPDFDict* form = catalog ? DictEntry(doc_, *catalog, "AcroForm") : nullptr;
  CPDFObjRef ref;
  CPDFDict* resources = form ? DictEntry(doc_, *form, "DR", &ref) : nullptr;
  if (!resources || !FirstVisit(ref)) return;
  VisitResources(FontPlace{0, "AcroForm default resources"}, *resources, visit, 0);
}

}  // namespace kanafix
