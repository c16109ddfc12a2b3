/*
 * The FDF document's catalog. Verify asks only for a dictionary, and Create stores an empty FDF
 * dictionary. Realize first takes the catalog entries, then realizes Fields, F, Pages and Annots
 * inside the FDF dictionary. The getters and Set_F reach through Get_FDF into that inner
 * dictionary, so they find nothing, or refuse, while FDF is absent.
 */
#include "koyo/structure/CFDFCatalog.h"

#include <new>

#include "koyo/structure/Annotations.h"
#include "koyo/structure/FDFParts.h"
#include "koyo/structure/FileSpecs.h"
#include "koyo/structure/StructRealize.h"
#include "koyo/structure/StructVerify.h"

namespace koyo {

bool CFDFCatalog::Verify(ObjectTable*, CPDFObject* value) { return DictOf(value) != nullptr; }

bool CFDFCatalog::Create(ObjectTable* doc) {
  // The document is recorded before Set_FDF, which stores the entry against it.
  SetDoc(doc);
  // A failed allocation yields null here, so Create returns false instead of throwing.
  auto* fdf = new (std::nothrow) CPDFDict;
  return fdf && Set_FDF(fdf);
}

namespace {
// Annots goes through AnnotationEntry, so widget dictionaries that no annotation subtype claims
// reach the field factory.
constexpr EntryRule kInsideFDF[] = {{"Fields", CPDFObject::kDict | kEachElement, MakeAs<CFDFField>},
                                    {"F", CPDFObject::kString | CPDFObject::kDict, MakeAs<CPDFFileSpec>},
                                    {"Pages", CPDFObject::kDict | kEachElement, MakeAs<CFDFPagesObj>},
                                    {"Annots", CPDFObject::kDict | kEachElement, AnnotationEntry}};
}  // namespace

bool CFDFCatalog::Realize(ObjectTable* doc, CPDFObject* value) noexcept {
  return RealizeStruct(*this, doc, value, [&] {
    // When FDF is missing or not a dictionary, nothing inside is realized; the result still comes
    // from RealizeStruct.
    if (auto* fdf = dynamic_cast<CPDFDict*>(GetValue(doc, "FDF"))) RealizeEntries(doc, *fdf, kInsideFDF);
  });
}

template <class T>
T* CFDFCatalog::GetInFDF(const char* key, CPDFObjRef* ref) const {
  // Cleared first, so a null result never leaves a reference from an earlier call in ref.
  if (ref) ref->Reset();
  CPDFDict* fdf = Get_FDF();
  return fdf ? GetEntry<T>(*fdf, GetDoc(), key, ref) : nullptr;
}

CPDFArray* CFDFCatalog::Get_Fields(CPDFObjRef* ref) const { return GetInFDF<CPDFArray>("Fields", ref); }
CPDFObject* CFDFCatalog::Get_F(CPDFObjRef* ref) const { return GetInFDF<CPDFObject>("F", ref); }
CPDFArray* CFDFCatalog::Get_Pages(CPDFObjRef* ref) const { return GetInFDF<CPDFArray>("Pages", ref); }
CPDFArray* CFDFCatalog::Get_Annots(CPDFObjRef* ref) const { return GetInFDF<CPDFArray>("Annots", ref); }

bool CFDFCatalog::Set_F(CPDFObject* value, bool indirect, CPDFObjRef* ref) {
  CPDFDict* fdf = Get_FDF();
  if (!fdf) {
    // Set_F owns value, so it destroys it when there is nowhere to store it.
    delete value;
    return false;
  }
  return SetEntry(*fdf, GetDoc(), "F", value, indirect, ref);
}

}  // namespace koyo
