/*
 * Checks, creates, realizes and measures Type 1 font dictionaries, taking metrics from AFM files
 * and glyph names from encoding tables supplied by the document's font services. CreateWidths and
 * the Widths-less path of CalcStringWidth share one lookup: a code gives a glyph name through an
 * encoding table, and GlyphWidth turns the name into its AFM width. The fourteen standard fonts
 * take their descriptor from the services rather than from FontDescriptor.
 */
#include "koyo/font/CPDFType1Font.h"

#include <string>

#include "koyo/object/CPDFInt.h"
#include "koyo/font/FontCall.h"
#include "koyo/font/SimpleFontParts.h"
#include "koyo/structure/StructRealize.h"
#include "koyo/structure/StructVerify.h"

namespace koyo {

namespace {

constexpr const char* kModule = "CPDFType1Font";

// The metrics of the font named name, which must be those of an ordinary
// font encoded with the standard encoding scheme.
AFMFile& RequireAFM(ObjectTable* doc, const char* name, const char* method) {
  FontServices* services = ServicesOf(doc);
  AFMFile* afm = services ? services->GetAFM(name) : nullptr;
  if (!afm) ThrowPDFFormat(kModule, method, CPDFException::kUser, "undefined AFM: %s", name);
  if (afm->isCIDFont || afm->encodingScheme != "AdobeStandardEncoding") {
    ThrowPDFFormat(kModule, method, CPDFException::kUser, "invalid AFM: %s", name);
  }
  return *afm;
}

EncodingTable& RequireEncoding(ObjectTable* doc, const char* name, const char* method) {
  FontServices* services = ServicesOf(doc);
  EncodingTable* table = services ? services->GetEncodingTable(name) : nullptr;
  if (!table) ThrowPDFFormat(kModule, method, CPDFException::kUser, "undefined Font Encoding: %s", name);
  return *table;
}

// The AFM width of the glyph table names at code; false when the table names
// none there or the metrics lack that glyph (found tells whether the table
// named the code at all).
bool GlyphWidth(const AFMFile& afm, const EncodingTable& table, uint8_t code, int32_t& width, bool* found = nullptr) {
  std::string name;
  // width is left untouched on either false return, so callers preset it; found is written before
  // the glyph lookup, so a code that is named but not measured still reports true.
  const bool named = table.GetName(code, name);
  if (found) *found = named;
  if (!named) return false;
  const AFMGlyphMetric* glyph = afm.GlyphByName(name);
  if (!glyph) return false;
  width = glyph->wx;
  return true;
}

}  // namespace

bool CPDFType1Font::Verify(ObjectTable* doc, CPDFObject* value) {
  if (!HasSubtype(doc, value, Name_Type1()) || !CPDFFont::Verify(doc, value)) return false;
  const CPDFDict& dict = *DictOf(value);
  auto* base = dynamic_cast<CPDFName*>(dict.GetValue(doc, "BaseFont"));
  // A standard font name passes without the simple-font metrics entries.
  return (base && IsStandardFontName(base->c_str())) || HasSimpleFontMetrics(doc, dict);
}

bool CPDFType1Font::Create(ObjectTable* doc, const char* baseFont) {
  return CPDFFont::Create(doc, baseFont) && StoreName(*this, "Subtype", Name_Type1());
}

bool CPDFType1Font::Realize(ObjectTable* doc, CPDFObject* value) noexcept {
  return RealizeStruct(*this, doc, value, [&] { RealizeSimpleFontEntries(doc, *this); });
}

CPDFFontDesc* CPDFType1Font::GetFontDesc() const {
  CPDFName* base = Get_BaseFont();
  // For a standard font name the services' descriptor is returned even when the dictionary has its
  // own FontDescriptor.
  if (base && IsStandardFontName(base->c_str())) {
    FontServices* services = ServicesOf(GetDoc());
    return services ? services->GetStdFontDesc(base->c_str()) : nullptr;
  }
  return Get_FontDescriptor();
}

bool CPDFType1Font::CreateWidths() {
  ObjectTable* doc = GetDoc();
  return FontBoundary<bool>(doc, kModule, "CreateWidths", false, [&] {
    const char* name = RequireBaseFont(kModule, "CreateWidths");
    WidthsToFill fill = FindWidthsToFill(doc, *this, kModule);
    const AFMFile& afm = RequireAFM(doc, name, "CreateWidths");
    // Without Encoding the widths follow StandardEncoding; an Encoding dictionary is refused here
    // with a typecheck error, although CalcStringWidth accepts one.
    const char* encodingName = "StandardEncoding";
    if (CPDFObject* encoding = Get_Encoding()) {
      auto* named = dynamic_cast<CPDFName*>(encoding);
      if (!named || !encoding->IsType(CPDFObject::kName)) {
        ThrowPDFFormat(kModule, "CreateWidths", CPDFException::kInvalidFormat, "typecheck: %s",
                       encoding->GetTypeName());
      }
      encodingName = named->c_str();
    }
    const EncodingTable& table = RequireEncoding(doc, encodingName, "CreateWidths");
    CPDFArray& widths = StartWidths(doc, *this, fill, kModule);
    for (int32_t code = fill.first; code <= fill.last; ++code) {
      int32_t width = 0;
      // A code with no glyph name or no AFM glyph writes width 0, so entry i still belongs to code
      // fill.first + i.
      GlyphWidth(afm, table, static_cast<uint8_t>(code), width);
      AppendTo(doc, widths, new CPDFInt(width), kModule, "CreateWidths");
    }
    return true;
  });
}

double CPDFType1Font::CalcStringWidth(const unsigned char* bytes, size_t length) {
  ObjectTable* doc = GetDoc();
  return FontBoundary<double>(doc, kModule, "CalcStringWidth", -1.0, [&]() -> double {
    if (!bytes && length > 0) ThrowPDF(kModule, "CalcStringWidth", CPDFException::kInternal, "");
    CPDFFontDesc* desc = GetFontDesc();
    // MissingWidth comes through GetFontDesc, so a standard font takes it from the services'
    // descriptor; without a descriptor or entry it is 0.
    CPDFNumber* missing = desc ? desc->Get_MissingWidth() : nullptr;
    const double missingWidth = missing ? missing->GetReal() : 0;
    CPDFArray* widths = Get_Widths();
    int32_t first = 0;
    int32_t last = 0;
    SimpleCodeRange(doc, *this, kModule, "CalcStringWidth", widths != nullptr, first, last);
    double sum = 0;
    if (widths) {
      for (size_t i = 0; i < length; ++i) {
        const int32_t code = bytes[i];
        // Bytes outside the range add MissingWidth on both paths; e.g. with MissingWidth 250, two
        // such bytes add 500.
        if (code < first || code > last) {
          sum += missingWidth;
          continue;
        }
        auto* width = dynamic_cast<CPDFNumber*>(widths->GetObj(doc, code - first));
        // A Widths array shorter than its code range.
        if (!width) ThrowPDF(kModule, "CalcStringWidth", CPDFException::kInternal, "CPDFType1Font::Get_Widths()");
        sum += width->GetReal();
      }
      return sum;
    }
    // BaseFont and the AFM are needed only when there is no Widths array.
    const char* name = RequireBaseFont(kModule, "CalcStringWidth");
    const AFMFile& afm = RequireAFM(doc, name, "CalcStringWidth");
    const EncodingTable* base = nullptr;
    const EncodingTable* differences = nullptr;
    CPDFObject* encoding = Get_Encoding();
    // An Encoding dictionary gives two tables: its Differences, tried first, and its effective
    // base encoding for the codes Differences leaves unnamed.
    if (auto* dict = dynamic_cast<CPDFEncoding*>(encoding)) {
      base = &RequireEncoding(doc, dict->EffectiveBaseEncoding(), "CalcStringWidth");
      differences = dict->GetDifferencesTable();
      if (!differences) ThrowPDF(kModule, "CalcStringWidth", CPDFException::kInvalidFormat, "invalid Font Encoding");
    } else if (auto* named = dynamic_cast<CPDFName*>(encoding); named && encoding->IsType(CPDFObject::kName)) {
      base = &RequireEncoding(doc, named->c_str(), "CalcStringWidth");
    } else if (encoding) {
      ThrowPDFFormat(kModule, "CalcStringWidth", CPDFException::kInvalidFormat, "typecheck: %s",
                     encoding->GetTypeName());
    } else {
      base = &RequireEncoding(doc, "StandardEncoding", "CalcStringWidth");
    }
    for (size_t i = 0; i < length; ++i) {
      const int32_t code = bytes[i];
      if (code < first || code > last) {
        sum += missingWidth;
        continue;
      }
      int32_t width = 0;
      bool named = false;
      // A code that Differences names but the AFM lacks adds nothing: named stays true, so the
      // base encoding is not consulted for it, even when the base names a measured glyph at that
      // code.
      if (differences && GlyphWidth(afm, *differences, static_cast<uint8_t>(code), width, &named)) {
        sum += width;
      } else if (!named && GlyphWidth(afm, *base, static_cast<uint8_t>(code), width)) {
        sum += width;
      }
    }
    return sum;
  });
}

}  // namespace koyo
