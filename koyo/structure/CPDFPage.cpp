/*
 * A page of the page tree. Verify accepts Type Page with a dictionary Parent, or any Type
 * Template. Realize wraps the entries a page needs, then the optional ones unless the minimal
 * option is set. MediaBox and Resources are looked up on the page first and then up the Parent
 * chain, and Uninherit copies whatever is inherited onto the page itself.
 */
#include "koyo/structure/CPDFPage.h"

#include <algorithm>
#include <vector>

#include "koyo/structure/Actions.h"
#include "koyo/structure/Annotations.h"
#include "koyo/structure/CPDFDate.h"
#include "koyo/structure/PageParts.h"
#include "koyo/structure/StructRealize.h"
#include "koyo/structure/StructVerify.h"

namespace koyo {

bool CPDFPage::Verify(ObjectTable* doc, CPDFObject* value) {
  const CPDFDict* dict = DictOf(value);
  if (!dict) return false;
  auto* type = dynamic_cast<CPDFName*>(dict->GetValue(doc, "Type"));
  if (!type) return false;
  // A Template dictionary skips the Parent and B checks.
  if (*type == Name_Page()) {
    return EntryHasType(doc, *dict, "Parent", kDict) && EntryTypeIfPresent(doc, *dict, "B", kArray);
  }
  return *type == Name_Template();
}

bool CPDFPage::Realize(ObjectTable* doc, CPDFObject* value) noexcept {
  return RealizeStruct(*this, doc, value, [&] {
    RealizeEntries(doc, *this,
                   {
                       {"MediaBox", kArray, MakeAs<CPDFRect>},
                       {"Resources", kDict | kShareable, MakeAs<CPDFResDict>},
                   });
    // Under the minimal option the page keeps just MediaBox and Resources realized.
    if (RealizeOptionsOf(doc) & kRealizeMinimal) return;
    RealizeEntries(doc, *this,
                   {
                       {"CropBox", kArray, MakeAs<CPDFRect>},
                       {"Rotate", kNumber, MakeInt},
                       {"Thumb", kStream, MakeAs<CPDFThumbnail>},
                       {"Annots", kDict | kEachElement, AnnotationEntry},
                       {"Dur", kNumber, MakeReal},
                       {"Trans", kDict, TransitionEntry},
                       {"AA", kDict, MakeAs<CPDFAddActDict>},
                       {"PieceInfo", kDict, MakeAs<CPDFPieceInfoDict>},
                       {"LastModified", kString, MakeAs<CPDFDate>},
                       {"SeparationInfo", kDict, MakeAs<CPDFSepInfoDict>},
                       {"ArtBox", kArray, MakeAs<CPDFRect>},
                       {"TrimBox", kArray, MakeAs<CPDFRect>},
                       {"BleedBox", kArray, MakeAs<CPDFRect>},
                   });
  });
}

CPDFObject* CPDFPage::GetInherited(const char* key, CPDFObjRef* ref) const {
  return FindInParents(GetDoc(), *this, key, ref, kMaxDepth);
}

CPDFObject* CPDFPage::OwnOrInherited(const char* key, CPDFObjRef* ref) const {
  // The page's own entry wins even when an ancestor also has it.
  if (HasKey(key)) return GetValue(GetDoc(), key, ref);
  return GetInherited(key, ref);
}

CPDFRect* CPDFPage::Get_MediaBox(CPDFObjRef* ref) const {
  return AsStruct<CPDFRect>(OwnOrInherited("MediaBox", ref));
}

CPDFResDict* CPDFPage::Get_Resources(CPDFObjRef* ref) const {
  return AsStruct<CPDFResDict>(OwnOrInherited("Resources", ref));
}

bool CPDFPage::Uninherit() {
  ObjectTable* doc = GetDoc();
  for (const char* key : {"MediaBox", "Resources"}) {
    // Entries the page already owns are left untouched.
    if (HasKey(key)) continue;
    CPDFObjRef ref;
    CPDFObject* inherited = GetInherited(key, &ref);
    if (!inherited) return false;
    // The copy is made within the same document, from doc to doc.
    CPDFObject* copy = inherited->Duplicate(doc, doc);
    if (!copy) return false;
    // No reference proposed: an indirect copy gets a number of its own.
    if (!SetValue(doc, key, copy, ref.IsValid(), nullptr)) return false;
  }
  // An early false can leave MediaBox already copied in while Resources was not.
  return true;
}

}  // namespace koyo
