/*
 * Builds and checks CIDFontType2 dictionaries, layering Subtype checks and writes on CPDFCIDFont's
 * Verify, Create and Realize. CreateFont assembles a Type 0 font around one such CID font, made
 * from an installed TrueType face whose character set must be kShiftJisSet. The descendant's W
 * array is either a reference to the array that the document's fonts of that face share, or an
 * empty array that CreateWidths later fills. Failures raised inside FontBoundary end in the
 * document's error record, and the caller gets null or false.
 */
#include "koyo/font/CPDFType2CIDFont.h"

#include <memory>
#include <new>

#include "koyo/object/CPDFInt.h"
#include "koyo/object/IntBlock.h"
#include "koyo/font/CPDFType0Font.h"
#include "koyo/font/FontCall.h"
#include "koyo/font/ProportionalWidths.h"
#include "koyo/font/SystemFontDesc.h"
#include "koyo/structure/StructRealize.h"
#include "koyo/structure/StructVerify.h"

namespace koyo {

namespace {

constexpr const char* kModule = "CPDFType2CIDFont";
constexpr uint8_t kShiftJisSet = 128;

// Monospaced: CIDs 1-94, 231-389 and 631 are half width; the rest take DW.
constexpr int32_t kMonospacedW[] = {1, 94, 500, 231, 389, 500, 631, 631, 500};

}  // namespace

bool CPDFType2CIDFont::Verify(ObjectTable* doc, CPDFObject* value) {
  return HasSubtype(doc, value, Name_CIDFontType2()) && CPDFCIDFont::Verify(doc, value);
}

bool CPDFType2CIDFont::Create(ObjectTable* doc, const char* baseFont, CPDFCIDSysInfo* cidSystemInfo,
                              CPDFFontDesc* fontDescriptor) {
  return CPDFCIDFont::Create(doc, baseFont, cidSystemInfo, fontDescriptor) &&
         StoreName(*this, "Subtype", Name_CIDFontType2());
}

bool CPDFType2CIDFont::Realize(ObjectTable* doc, CPDFObject* value) noexcept {
  return RealizeStruct(*this, doc, value, [&] { RealizeCIDEntries(doc); });
}

CPDFType0Font* CPDFType2CIDFont::CreateFont(ObjectTable* doc, const char* baseFont, const char* encoding) {
  return FontBoundary<CPDFType0Font*>(doc, kModule, "CreateFont", nullptr, [&]() -> CPDFType0Font* {
    auto fail = [] { ThrowPDF(kModule, "CreateFont", CPDFException::kInternal, ""); };
    // A null baseFont is looked up, and named in failures, as the empty string.
    const char* name = baseFont ? baseFont : "";
    FontServices* services = ServicesOf(doc);
    TrueTypeInfo* info = services ? services->GetTrueTypeInfo(name) : nullptr;
    if (!info) ThrowPDFFormat(kModule, "CreateFont", CPDFException::kUser, "TrueType info not found: %s", name);
    if (info->lfCharSet != kShiftJisSet) {
      ThrowPDFFormat(kModule, "CreateFont", CPDFException::kUser, "unknown TrueType encoding: %s", name);
    }
    bool proportional = (info->tmPitchAndFamily & kTmProportional) != 0;
    // An empty encoding string counts as none, so a proportional face given none gets
    // "90msp-RKSJ-H" and a fixed-pitch face gets "90ms-RKSJ-H".
    const char* chosen = encoding && *encoding ? encoding : (proportional ? "90msp-RKSJ-H" : "90ms-RKSJ-H");

    auto sysInfo = std::make_unique<CPDFCIDSysInfo>();
    // The collection is Adobe-Japan1 supplement 2 whatever encoding was chosen.
    if (!sysInfo->Create(doc, "Adobe", "Japan1", 2)) fail();
    std::unique_ptr<CPDFFontDesc> desc(
        MakeSystemFontDesc(doc, *info, CPDFFontDesc::kSymbolic, name, kModule, "CreateFont"));
    auto cidFont = std::make_unique<CPDFType2CIDFont>();
    if (!cidFont->Create(doc, name, sysInfo.release(), desc.release())) fail();
    // DW covers every CID that W does not list. The monospaced W at kMonospacedW halves it to 500
    // for the listed ranges.
    if (!cidFont->Set_DW(new (std::nothrow) CPDFInt(1000))) fail();
    // The proportional fonts of one face in one document share one W array:
    // it is built and written once however many fonts name the face.
    const bool sharedW = proportional && doc && doc->SharedFontObjects();
    // SharedFontObjects doubles as the test that this document keeps shared objects, so without it
    // each font gets its own W.
    if (sharedW) {
      CPDFObjRef w = SharedProportionalW(*doc, services->GetCIDWidths(*info, name));
      if (!cidFont->Insert("W", new CPDFObjRef(w))) fail();
    } else if (!cidFont->Set_W(new (std::nothrow) CPDFArray)) {
      fail();
    }

    auto descendants = std::make_unique<CPDFArray>();
    if (!descendants->Push_Back(doc, cidFont.release(), true)) fail();
    auto font = std::make_unique<CPDFType0Font>();
    if (!font->Create(doc, name, descendants.release(), chosen)) fail();
    // A false result returns null without raising, and the unique_ptr deletes the Type 0 font.
    if (!sharedW && !font->CreateWidths()) return nullptr;
    return font.release();
  });
}

// Refills a W that belongs to this font alone, or else sets a new one. Proportional faces get
// groups built from their cached advances, and fixed-pitch faces get the triples of kMonospacedW.
bool CPDFType2CIDFont::CreateWidths() {
  ObjectTable* doc = GetDoc();
  return FontBoundary<bool>(doc, kModule, "CreateWidths", false, [&] {
    const char* name = RequireBaseFont(kModule, "CreateWidths");
    CPDFObjRef ref;
    CPDFArray* w = Get_W(&ref);
    // An invalid ref means W is direct, and IsSharedFontObject then gives false, so W is emptied
    // in place.
    if (w && !IsSharedFontObject(doc, ref)) {
      // For an indirect W the document is told first, so the refilled array is written again.
      EmptyForRewrite(doc, *w, ref, kModule, "CreateWidths", "CPDFCIDFont::Get_W()");
    } else {
      // A W the fonts of one face share is never rewritten through one of
      // them: this font gets a W of its own.
      w = new CPDFArray;
      if (!Set_W(w)) ThrowPDF(kModule, "CreateWidths", CPDFException::kInternal, "");
    }
    FontServices* services = ServicesOf(doc);
    TrueTypeInfo* info = services ? services->GetTrueTypeInfo(name) : nullptr;
    if (!info) ThrowPDFFormat(kModule, "CreateWidths", CPDFException::kUser, "undefined TrueType font: %s", name);
    if (info->tmPitchAndFamily & kTmProportional) {
      // The face's advances are read once and shared by all its fonts.
      AppendProportionalW(doc, *w, services->GetCIDWidths(*info, name));
    } else if (!AppendInts(*w, kMonospacedW)) {
      ThrowPDF(kModule, "CreateWidths", CPDFException::kInternal, "");
    }
    return true;
  });
}

}  // namespace koyo
