// What the simple fonts (Type 1, multiple master, TrueType, Type 3) share:
// the check of their width entries, the realization of their entries, their
// code range and the start of making their widths.
#pragma once
#include <cstdint>

#include "koyo/object/CPDFArray.h"
#include "koyo/object/CPDFDict.h"
#include "koyo/object/CPDFObjRef.h"

namespace koyo {

// FirstChar and LastChar numbers, Widths an array and FontDescriptor a
// dictionary.
bool HasSimpleFontMetrics(ObjectTable* doc, const CPDFDict& dict);
// FirstChar and LastChar become integers, an Encoding dictionary a
// CPDFEncoding and a FontDescriptor dictionary a CPDFFontDesc. Raises
// StructFailure on failure.
void RealizeSimpleFontEntries(ObjectTable* doc, CPDFDict& dict);

// FirstChar and LastChar of font, or 0 and 255 where absent and not
// required. A missing required one, or one outside 0 to 255 (codes are single
// bytes), raises (module, method, 5, "<module>::Get_FirstChar()") or the same
// for LastChar.
void SimpleCodeRange(ObjectTable* doc, const CPDFDict& font, const char* module, const char* method, bool required,
                     int32_t& first, int32_t& last);

// The widths a simple font's CreateWidths writes: its Widths array (null when
// it has none) with the array's reference, and the codes first to last (its
// FirstChar and LastChar, which an existing Widths requires).
struct WidthsToFill {
  CPDFArray* widths = nullptr;
  CPDFObjRef ref;
  int32_t first = 0;
  int32_t last = 255;
};
// What CreateWidths of font (module names the class) fills; raises as
// SimpleCodeRange. Nothing is changed yet, so the metrics can be looked up
// before the widths are touched.
WidthsToFill FindWidthsToFill(ObjectTable* doc, const CPDFDict& font, const char* module);
// The array to append the widths to: the existing one emptied (the document
// told when it is indirect), else a new indirect Widths stored with FirstChar
// and LastChar, without which the array would say nothing. Raises (module,
// "CreateWidths", 5, ...) when a step fails.
CPDFArray& StartWidths(ObjectTable* doc, CPDFDict& font, WidthsToFill& fill, const char* module);

}  // namespace koyo
