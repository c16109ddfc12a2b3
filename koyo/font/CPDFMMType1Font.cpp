/*
 * Checks, creates and realizes multiple master Type 1 font dictionaries. Verify needs Subtype
 * MMType1, the common font check and the simple-font metrics entries. Create adds Subtype after
 * the common keys, and Realize reads the same simple-font entries as the Type 1 and TrueType
 * classes.
 */
#include "koyo/font/CPDFMMType1Font.h"

#include "koyo/font/SimpleFontParts.h"
#include "koyo/structure/StructRealize.h"
#include "koyo/font/FontCall.h"
#include "koyo/structure/StructVerify.h"

namespace koyo {

bool CPDFMMType1Font::Verify(ObjectTable* doc, CPDFObject* value) {
  if (!HasSubtype(doc, value, Name_MMType1()) || !CPDFFont::Verify(doc, value)) return false;
  return HasSimpleFontMetrics(doc, *DictOf(value));
}

bool CPDFMMType1Font::Create(ObjectTable* doc, const char* baseFont) {
  return CPDFFont::Create(doc, baseFont) && StoreName(*this, "Subtype", Name_MMType1());
}

bool CPDFMMType1Font::Realize(ObjectTable* doc, CPDFObject* value) noexcept {
  return RealizeStruct(*this, doc, value, [&] { RealizeSimpleFontEntries(doc, *this); });
}

}  // namespace koyo
