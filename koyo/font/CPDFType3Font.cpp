/*
 * Checks, creates and realizes Type 3 font dictionaries. Verify wants Type Font, Subtype Type3 and
 * typed FirstChar, LastChar, Widths, CharProcs, FontBBox, FontMatrix and Encoding entries. Create
 * writes only the two names, and Realize turns four entries into typed objects.
 */
#include "koyo/font/CPDFType3Font.h"

#include "koyo/font/CPDFEncoding.h"
#include "koyo/structure/StructRealize.h"
#include "koyo/structure/StructVerify.h"

namespace koyo {

bool CPDFType3Font::Verify(ObjectTable* doc, CPDFObject* value) {
  const CPDFDict* dict = DictOf(value);
  // A value that is no dictionary fails the check at once.
  return dict && EntryIsName(doc, *dict, "Subtype", Name_Type3()) && EntryIsName(doc, *dict, "Type", Name_Font()) &&
         EntryHasType(doc, *dict, "FirstChar", kAnyNumber) && EntryHasType(doc, *dict, "LastChar", kAnyNumber) &&
         EntryHasType(doc, *dict, "Widths", kArray) && EntryHasType(doc, *dict, "CharProcs", kDict) &&
         EntryHasType(doc, *dict, "FontBBox", kArray) && EntryHasType(doc, *dict, "FontMatrix", kArray) &&
         EntryHasType(doc, *dict, "Encoding", kName | kDict);
}

// Widths, CharProcs, FontBBox, FontMatrix and Encoding, which Verify requires, are not written
// here.
bool CPDFType3Font::Create(ObjectTable* doc) {
  SetDoc(doc);
  return StoreName(*this, "Type", Name_Font()) && StoreName(*this, "Subtype", Name_Type3());
}

bool CPDFType3Font::Realize(ObjectTable* doc, CPDFObject* value) noexcept {
  return RealizeStruct(*this, doc, value, [&] {
    // Widths, CharProcs and FontMatrix stay as they were read. An Encoding that is a name is not
    // matched by the kDict entry.
    RealizeEntries(doc, *this,
                   {
                       {"FirstChar", kNumber, MakeInt},
                       {"LastChar", kNumber, MakeInt},
                       {"FontBBox", kArray, MakeAs<CPDFRect>},
                       {"Encoding", kDict, MakeAs<CPDFEncoding>},
                   });
  });
}

}  // namespace koyo
