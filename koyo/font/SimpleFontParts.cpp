/*
 * Shared steps of simple fonts whose widths cover single-byte codes. They check and realize the
 * FirstChar, LastChar, Widths and FontDescriptor entries, and read a code range that must lie in 0
 * to 255. Width filling is a two-step order: FindWidthsToFill reads any existing Widths and the
 * range, and StartWidths then empties that array or makes a new one, recording its reference and
 * range in the same WidthsToFill.
 */
#include "koyo/font/SimpleFontParts.h"

#include <string>

#include "koyo/font/CPDFEncoding.h"
#include "koyo/font/CPDFFontDesc.h"
#include "koyo/font/FontCall.h"
#include "koyo/object/CPDFInt.h"
#include "koyo/object/CPDFNumber.h"
#include "koyo/structure/StructAccess.h"
#include "koyo/structure/StructRealize.h"
#include "koyo/structure/StructVerify.h"

namespace koyo {

bool HasSimpleFontMetrics(ObjectTable* doc, const CPDFDict& dict) {
  return EntryHasType(doc, dict, "FirstChar", CPDFObject::kAnyNumber) &&
         EntryHasType(doc, dict, "LastChar", CPDFObject::kAnyNumber) &&
         EntryHasType(doc, dict, "Widths", CPDFObject::kArray) &&
         EntryHasType(doc, dict, "FontDescriptor", CPDFObject::kDict);
}

void RealizeSimpleFontEntries(ObjectTable* doc, CPDFDict& dict) {
  RealizeEntries(doc, dict,
                 {
                     {"FirstChar", CPDFObject::kNumber, MakeInt},
                     {"LastChar", CPDFObject::kNumber, MakeInt},
                     {"Encoding", CPDFObject::kDict, MakeAs<CPDFEncoding>},
                     {"FontDescriptor", CPDFObject::kDict, MakeAs<CPDFFontDesc>},
                 });
}

void SimpleCodeRange(ObjectTable* doc, const CPDFDict& font, const char* module, const char* method, bool required,
                     int32_t& first, int32_t& last) {
  CPDFNumber* firstChar = GetEntry<CPDFNumber>(font, doc, "FirstChar", nullptr);
  CPDFNumber* lastChar = GetEntry<CPDFNumber>(font, doc, "LastChar", nullptr);
  // Missing entries default to the whole byte range, 0 to 255.
  first = firstChar ? firstChar->GetInt() : 0;
  last = lastChar ? lastChar->GetInt() : 255;
  // Codes are single bytes: a range outside them is as bad as a missing one.
  if ((required && !firstChar) || first < 0 || first > 255) {
    ThrowPDFFormat(module, method, CPDFException::kInternal, "%s::Get_FirstChar()", module);
  }
  if ((required && !lastChar) || last < 0 || last > 255) {
    ThrowPDFFormat(module, method, CPDFException::kInternal, "%s::Get_LastChar()", module);
  }
}

WidthsToFill FindWidthsToFill(ObjectTable* doc, const CPDFDict& font, const char* module) {
  WidthsToFill fill;
  fill.widths = GetEntry<CPDFArray>(font, doc, "Widths", &fill.ref);
  // The range entries are required only when a Widths array exists, since that array's indexes
  // depend on them.
  SimpleCodeRange(doc, font, module, "CreateWidths", fill.widths != nullptr, fill.first, fill.last);
  return fill;
}

CPDFArray& StartWidths(ObjectTable* doc, CPDFDict& font, WidthsToFill& fill, const char* module) {
  // An existing Widths is refilled in place under its old reference, and the range entries are
  // left as read.
  if (fill.widths) {
    const std::string factor = std::string(module) + "::Get_Widths()";
    EmptyForRewrite(doc, *fill.widths, fill.ref, module, "CreateWidths", factor.c_str());
    return *fill.widths;
  }
  auto* widths = new CPDFArray;
  // A new Widths also writes FirstChar and LastChar, using the range read earlier or the 0 to 255
  // default.
  if (!SetEntry<CPDFArray>(font, doc, "Widths", widths, true, &fill.ref) ||
      !SetEntry<CPDFObject>(font, doc, "FirstChar", new CPDFInt(fill.first), false, nullptr) ||
      !SetEntry<CPDFObject>(font, doc, "LastChar", new CPDFInt(fill.last), false, nullptr)) {
    ThrowPDF(module, "CreateWidths", CPDFException::kInternal, "");
  }
  fill.widths = widths;
  return *widths;
}

}  // namespace koyo
