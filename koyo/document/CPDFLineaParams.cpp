/*
 * Declares the check and realize rules for the linearization dictionary and reads its H array. The
 * checks require the scalar entries to be numbers and H to be an array. Realizing turns each entry
 * into an integer, H element by element, and RequireNumbers then fails the structure if L, O, E, N
 * or T stopped being a number. FileOffsetOf uses the first two H values through HintValue.
 */
#include "koyo/document/CPDFLineaParams.h"

#include "koyo/object/CPDFNumber.h"

namespace koyo {

namespace {
constexpr int32_t kAnyNumber = CPDFObject::kAnyNumber;
constexpr int32_t kArray = CPDFObject::kArray;
constexpr CheckRule kChecks[] = {{"Linearized", kAnyNumber}, {"L", kAnyNumber}, {"H", kArray},
                                 {"O", kAnyNumber},          {"E", kAnyNumber}, {"N", kAnyNumber},
                                 {"T", kAnyNumber}};
// Each element of H is made an integer, not the array itself.
constexpr EntryRule kRealize[] = {{"Linearized", kAnyNumber, MakeInt}, {"H", kAnyNumber | kEachElement, MakeInt},
                                  {"L", kAnyNumber, MakeInt},          {"O", kAnyNumber, MakeInt},
                                  {"E", kAnyNumber, MakeInt},          {"N", kAnyNumber, MakeInt},
                                  {"T", kAnyNumber, MakeInt},          {"P", kAnyNumber, MakeInt}};

// The required entries must still be numbers once realized (a reference
// that led nowhere would have left them out).
void RequireNumbers(ObjectTable* doc, CPDFDict& dict) {
  for (const char* key : {"L", "O", "E", "N", "T"}) {
    if (!dynamic_cast<CPDFNumber*>(dict.GetValue(doc, key))) FailStruct();
  }
}
}  // namespace

KOYO_RULES(CPDFLineaParams, .checks = kChecks, .realize = kRealize, .after = RequireNumbers)

int64_t CPDFLineaParams::HintValue(int32_t index) const {
  CPDFArray* hints = Get_Hints();
  // A missing H or a negative index gives -1, the same as a non-number element.
  if (!hints || index < 0) return -1;
  auto* number = dynamic_cast<CPDFNumber*>(hints->GetObj(GetDoc(), index));
  return number ? number->GetInt() : -1;
}

int64_t CPDFLineaParams::FileOffsetOf(int64_t hintTableOffset) const {
  const int64_t start = HintValue(0);
  const int64_t length = HintValue(1);
  // With H = [1000 500], offset 800 lies before the hint stream and stays 800, while offset 1200
  // becomes 1700. If H is missing or unreadable, the offset is returned unchanged.
  if (start < 0 || length < 0 || hintTableOffset < start) return hintTableOffset;
  return hintTableOffset + length;
}

}  // namespace koyo
