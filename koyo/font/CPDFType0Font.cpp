/*
 * Checks, creates and realizes Type 0 font dictionaries and passes width work on to their CID font
 * descendants. Realize turns an embedded Encoding stream into a CPDFCMap and each dictionary
 * descendant into a CID font, which GetDescendant, GetFontDesc and CalcStringWidth then use.
 * CalcStringWidth converts bytes to CIDs through the Encoding CMap before handing them to the
 * first descendant, while CreateWidths reaches every descendant.
 */
#include "koyo/font/CPDFType0Font.h"

#include <memory>
#include <new>
#include <vector>

#include "koyo/font/CPDFCIDFont.h"
#include "koyo/font/CPDFCMap.h"
#include "koyo/font/FontCall.h"
#include "koyo/font/TextConversion.h"
#include "koyo/structure/StructRealize.h"
#include "koyo/structure/StructVerify.h"

namespace koyo {

namespace {

constexpr const char* kModule = "CPDFType0Font";

CPDFObject* MakeDescendant(ObjectTable* doc, CPDFObject* value) {
  return CPDFCIDFont::RecognizeCIDFont(doc, value, -1);
}

}  // namespace

bool CPDFType0Font::Verify(ObjectTable* doc, CPDFObject* value) {
  if (!HasSubtype(doc, value, Name_Type0()) || !CPDFFont::Verify(doc, value)) return false;
  const CPDFDict& dict = *DictOf(value);
  return EntryHasType(doc, dict, "DescendantFonts", kArray) &&
         EntryHasType(doc, dict, "Encoding", kName | kStream);
}

bool CPDFType0Font::Create(ObjectTable* doc, const char* baseFont, CPDFArray* descendantFonts, const char* encoding) {
  std::unique_ptr<CPDFArray> descendants(descendantFonts);
  if (!CPDFFont::Create(doc, baseFont) || !StoreName(*this, "Subtype", Name_Type0())) return false;
  // A null descendantFonts or encoding returns false after the common keys are written, and the
  // array is freed by its unique_ptr.
  if (!descendants || !encoding) return false;
  return Set_DescendantFonts(descendants.release()) && Set_Encoding(new (std::nothrow) CPDFName(encoding));
}

bool CPDFType0Font::Realize(ObjectTable* doc, CPDFObject* value) noexcept {
  return RealizeStruct(*this, doc, value, [&] {
    RealizeEntry(doc, *this, "Encoding", kStream, MakeAs<CPDFCMap>);
    CPDFObject* descendants = GetValue(doc, "DescendantFonts");
    // An absent DescendantFonts is allowed, but a key whose value cannot be resolved fails the
    // realization.
    if (!descendants) {
      if (HasKey("DescendantFonts")) FailStruct();
      return;
    }
    // A value that is not an array is left as it is; within an array only dictionary elements are
    // realized.
    if (auto* array = dynamic_cast<CPDFArray*>(descendants)) RealizeElements(doc, *array, kDict, MakeDescendant);
  });
}

CPDFFont* CPDFType0Font::GetDescendant() const {
  CPDFArray* descendants = Get_DescendantFonts();
  // Only element 0 is looked at, and an element that did not realize as a CID font gives null.
  return descendants ? dynamic_cast<CPDFCIDFont*>(descendants->GetObj(GetDoc(), 0)) : nullptr;
}

CPDFFontDesc* CPDFType0Font::GetFontDesc() const {
  CPDFFont* descendant = GetDescendant();
  return descendant ? descendant->GetFontDesc() : nullptr;
}

bool CPDFType0Font::CreateWidths() {
  ObjectTable* doc = GetDoc();
  return FontBoundary<bool>(doc, kModule, "CreateWidths", false, [&] {
    CPDFArray* descendants = Get_DescendantFonts();
    if (!descendants) ThrowPDF(kModule, "CreateWidths", CPDFException::kInternal, "CPDFType0Font::Get_DescendantFonts()");
    // An empty array succeeds with nothing done; a failure part way leaves the earlier descendants
    // already rewritten.
    for (int32_t i = 0; i < descendants->Count(); ++i) {
      CPDFObjRef ref;
      auto* font = dynamic_cast<CPDFFont*>(descendants->GetObj(doc, i, &ref));
      // An indirect descendant is marked updated before its widths change so that the new widths
      // are saved; a direct one is saved with this array. Any failure, including a non-font
      // element, throws.
      bool ok = font && (!ref.IsValid() || (doc && doc->UpdateObj(ref))) && font->CreateWidths();
      if (!ok) ThrowPDF(kModule, "CreateWidths", CPDFException::kInternal, "CPDFCIDFont::UpdateCharWidth()");
    }
    return true;
  });
}

double CPDFType0Font::CalcStringWidth(const unsigned char* bytes, size_t length) {
  ObjectTable* doc = GetDoc();
  return FontBoundary<double>(doc, kModule, "CalcStringWidth", -1.0, [&]() -> double {
    if (!bytes && length > 0) ThrowPDF(kModule, "CalcStringWidth", CPDFException::kInternal, "");
    CPDFFont* descendant = GetDescendant();
    if (!descendant) {
      ThrowPDF(kModule, "CalcStringWidth", CPDFException::kInternal, "CPDFType0Font::Get_DescendantFonts()");
    }
    CPDFObject* encoding = Get_Encoding();
    if (!encoding) ThrowPDF(kModule, "CalcStringWidth", CPDFException::kInternal, "CPDFType0Font::Get_Encoding()");

    // The buffer has room for two CID bytes per input byte, e.g. 3 bytes get a 6-byte buffer;
    // count is how many bytes the CMap wrote.
    std::vector<unsigned char> cids(length * 2);
    size_t count = 0;
    if (auto* name = dynamic_cast<CPDFName*>(encoding)) {
      FontServices* services = ServicesOf(doc);
      CMapFile* cmap = services ? services->GetCMap(name->c_str()) : nullptr;
      if (!cmap) ThrowPDFFormat(kModule, "CalcStringWidth", CPDFException::kUser, "undefined CMap: %s", name->c_str());
      // A cached CMap fills its lookup caches while converting.
      platform::ScopedLock hold(&services->GetLock());
      count = cmap->CodeToCID(cids.data(), cids.size(), bytes, length);
    } else if (auto* stream = dynamic_cast<CPDFStream*>(encoding); stream && encoding->IsType(kStream)) {
      // An embedded CMap is parsed anew on every call and freed at the end of this branch, so no
      // services lock is taken for it.
      std::unique_ptr<CMapFile> cmap = LoadCMapStream(*stream, true, kModule, "CalcStringWidth");
      count = cmap->CodeToCID(cids.data(), cids.size(), bytes, length);
    } else {
      ThrowPDFFormat(kModule, "CalcStringWidth", CPDFException::kInvalidFormat, "typecheck: %s",
                     encoding->GetTypeName());
    }
    double width = descendant->CalcStringWidth(cids.data(), count);
    // The descendant ran its own boundary: its failure is in the record.
    if (width < 0) ThrowPDF(kModule, "CalcStringWidth", CPDFException::kInternal, "");
    return width;
  });
}

}  // namespace koyo
