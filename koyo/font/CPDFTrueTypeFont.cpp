/*
 * Builds, fills and measures simple TrueType font dictionaries whose metrics come from installed
 * fonts found through the document's font services. CreateFont looks the face up, picks the
 * encoding and descriptor flags, builds the dictionary through Create and then fills Widths
 * through CreateWidths. CalcStringWidth sums Widths entries, or the face's advances when Widths is
 * absent. The public methods run their work inside FontBoundary, whose last-but-one argument
 * (null, false or -1) is what they return when the work throws.
 */
#include "koyo/font/CPDFTrueTypeFont.h"

#include <memory>
#include <new>

#include "koyo/object/CPDFInt.h"
#include "koyo/font/FontCall.h"
#include "koyo/font/SimpleFontParts.h"
#include "koyo/font/SystemFontDesc.h"
#include "koyo/structure/StructRealize.h"
#include "koyo/structure/StructVerify.h"

namespace koyo {

namespace {

constexpr const char* kModule = "CPDFTrueTypeFont";

// Character sets of the metrics record.
constexpr uint8_t kAnsiSet = 0;
constexpr uint8_t kSymbolSet = 2;
constexpr uint8_t kMacSet = 77;

TrueTypeInfo* RequireInfo(ObjectTable* doc, const char* name, const char* method) {
  FontServices* services = ServicesOf(doc);
  TrueTypeInfo* info = services ? services->GetTrueTypeInfo(name) : nullptr;
  if (!info) ThrowPDFFormat(kModule, method, CPDFException::kUser, "undefined TrueType font: %s", name);
  return info;
}

// The advance is A + B + C of the code's ABC record, e.g. 10 + 480 + 12 = 502; a code the face
// gives no ABC record for measures 0 rather than failing.
int32_t AdvanceOf(TrueTypeInfo& info, int32_t code) {
  const ABC* abc = info.GetCharABC(code);
  return abc ? abc->abcA + abc->abcB + abc->abcC : 0;
}

}  // namespace

bool CPDFTrueTypeFont::Verify(ObjectTable* doc, CPDFObject* value) {
  return HasSubtype(doc, value, Name_TrueType()) && CPDFFont::Verify(doc, value);
}

bool CPDFTrueTypeFont::Create(ObjectTable* doc, const char* baseFont, int32_t firstChar, int32_t lastChar,
                              CPDFArray* widths, CPDFFontDesc* fontDescriptor) {
  // Both objects are owned from the first line, so every early return below frees them; each is
  // released only into the setter that takes it over.
  std::unique_ptr<CPDFArray> ownedWidths(widths);
  std::unique_ptr<CPDFFontDesc> ownedDesc(fontDescriptor);
  if (!CPDFFont::Create(doc, baseFont) || !StoreName(*this, "Subtype", Name_TrueType())) return false;
  if (!ownedWidths || !ownedDesc) return false;
  // The && chain stops at the first failing setter, and an array or descriptor not yet released is
  // then deleted by its unique_ptr.
  return Set_FirstChar(new (std::nothrow) CPDFInt(firstChar)) && Set_LastChar(new (std::nothrow) CPDFInt(lastChar)) &&
         Set_Widths(ownedWidths.release(), true) && Set_FontDescriptor(ownedDesc.release(), true);
}

bool CPDFTrueTypeFont::Realize(ObjectTable* doc, CPDFObject* value) noexcept {
  return RealizeStruct(*this, doc, value, [&] { RealizeSimpleFontEntries(doc, *this); });
}

CPDFTrueTypeFont* CPDFTrueTypeFont::CreateFont(ObjectTable* doc, const char* baseFont, const char* encoding) {
  return FontBoundary<CPDFTrueTypeFont*>(doc, kModule, "CreateFont", nullptr, [&]() -> CPDFTrueTypeFont* {
    const char* name = baseFont ? baseFont : "";
    FontServices* services = ServicesOf(doc);
    TrueTypeInfo* info = services ? services->GetTrueTypeInfo(name) : nullptr;
    if (!info) ThrowPDFFormat(kModule, "CreateFont", CPDFException::kUser, "TrueType info not found: %s", name);
    const char* chosen = encoding && *encoding ? encoding : nullptr;
    // A given encoding does not bypass this check: symbol and unknown character sets throw even
    // when encoding names one.
    switch (info->lfCharSet) {
      case kAnsiSet:
        if (!chosen) chosen = "WinAnsiEncoding";
        break;
      case kMacSet:
        if (!chosen) chosen = "MacRomanEncoding";
        break;
      case kSymbolSet:
        ThrowPDFFormat(kModule, "CreateFont", CPDFException::kUser, "invalid TrueType encoding: %s", name);
      default:
        ThrowPDFFormat(kModule, "CreateFont", CPDFException::kUser, "unknown TrueType encoding: %s", name);
    }
    // Every created font is flagged nonsymbolic, and the pitch-and-family bits add the others;
    // e.g. 0x11 gives Nonsymbolic, FixedPitch and Serif.
    int32_t flags = CPDFFontDesc::kNonsymbolic;
    if (info->lfPitchAndFamily & 0x01) flags |= CPDFFontDesc::kFixedPitch;
    if (info->lfPitchAndFamily & 0x10) flags |= CPDFFontDesc::kSerif;
    if (info->lfPitchAndFamily & 0x40) flags |= CPDFFontDesc::kScript;
    std::unique_ptr<CPDFFontDesc> desc(MakeSystemFontDesc(doc, *info, flags, name, kModule, "CreateFont"));
    auto font = std::make_unique<CPDFTrueTypeFont>();
    if (!font->Create(doc, name, info->tmFirstChar, info->tmLastChar, new CPDFArray, desc.release()) ||
        !font->Set_Encoding(new (std::nothrow) CPDFName(chosen))) {
      ThrowPDF(kModule, "CreateFont", CPDFException::kInternal, "");
    }
    // A false from CreateWidths returns null, and font's unique_ptr deletes the half-built
    // dictionary.
    if (!font->CreateWidths()) return nullptr;
    return font.release();
  });
}

bool CPDFTrueTypeFont::CreateWidths() {
  ObjectTable* doc = GetDoc();
  return FontBoundary<bool>(doc, kModule, "CreateWidths", false, [&] {
    const char* name = RequireBaseFont(kModule, "CreateWidths");
    WidthsToFill fill = FindWidthsToFill(doc, *this, kModule);
    TrueTypeInfo* info = RequireInfo(doc, name, "CreateWidths");
    CPDFArray& widths = StartWidths(doc, *this, fill, kModule);
    // Room for the usual 256 codes at once (the array grows ten at a time).
    const int64_t codes = static_cast<int64_t>(fill.last) - fill.first + 1;
    if (codes > 0 && codes <= 256) widths.Reserve(widths.Count() + static_cast<int32_t>(codes));
    for (int32_t code = fill.first; code <= fill.last; ++code) {
      // One entry per code, in code order, so entry i belongs to code fill.first + i, which is how
      // CalcStringWidth indexes it.
      AppendTo(doc, widths, new CPDFInt(AdvanceOf(*info, code)), kModule, "CreateWidths");
    }
    return true;
  });
}

double CPDFTrueTypeFont::CalcStringWidth(const unsigned char* bytes, size_t length) {
  ObjectTable* doc = GetDoc();
  return FontBoundary<double>(doc, kModule, "CalcStringWidth", -1.0, [&] {
    const char* name = RequireBaseFont(kModule, "CalcStringWidth");
    if (!bytes && length > 0) ThrowPDF(kModule, "CalcStringWidth", CPDFException::kInternal, "");
    CPDFArray* widths = Get_Widths();
    int32_t first = 0;
    int32_t last = 0;
    SimpleCodeRange(doc, *this, kModule, "CalcStringWidth", widths != nullptr, first, last);
    double sum = 0;
    if (widths) {
      for (size_t i = 0; i < length; ++i) {
        int32_t code = bytes[i];
        // Bytes outside FirstChar..LastChar add nothing here, whereas the Type 1 class adds
        // MissingWidth for them.
        if (code < first || code > last) continue;
        // The index is code minus FirstChar: with FirstChar 32, byte 65 reads entry 33. A missing
        // or non-number entry throws an internal error.
        auto* width = dynamic_cast<CPDFNumber*>(widths->GetObj(doc, code - first));
        if (!width) ThrowPDF(kModule, "CalcStringWidth", CPDFException::kInternal, "CPDFTrueTypeFont::Get_Widths()");
        sum += width->GetReal();
      }
      return sum;
    }
    // Without Widths the face is measured directly, so its name must resolve through the font
    // services.
    TrueTypeInfo* info = RequireInfo(doc, name, "CalcStringWidth");
    for (size_t i = 0; i < length; ++i) {
      int32_t code = bytes[i];
      if (code >= first && code <= last) sum += AdvanceOf(*info, code);
    }
    return sum;
  });
}

}  // namespace koyo
