#include "koyo/font/FontCall.h"

#include "koyo/object/CPDFNumber.h"
#include "koyo/structure/StructVerify.h"

namespace koyo {

bool HasSubtype(ObjectTable* doc, CPDFObject* value, const CPDFName& subtype) {
  const CPDFDict* dict = DictOf(value);
  return dict && EntryIsName(doc, *dict, "Subtype", subtype);
}

bool NumberValue(const CPDFObject* value, int32_t& out) {
  auto* number = dynamic_cast<const CPDFNumber*>(value);
  if (!number) return false;
  out = number->GetInt();
  return true;
}

int32_t NumberOr(ObjectTable* doc, const CPDFDict& dict, const char* key, int32_t fallback) {
  int32_t value = fallback;
  return NumberValue(dict.GetValue(doc, key), value) ? value : fallback;
}

void EmptyForRewrite(ObjectTable* doc, CPDFArray& array, const CPDFObjRef& ref, const char* module,
                     const char* method, const char* factor) {
  if (ref.IsValid() && (!doc || !doc->UpdateObj(ref))) ThrowPDF(module, method, CPDFException::kInternal, factor);
  // Only the elements go: objects they refer to stay in the document.
  array.Clear();
}

void AppendTo(ObjectTable*, CPDFArray& array, CPDFObject* value, const char* module, const char* method) {
  // A direct element goes straight into the element list: the font code
  // appends hundreds of widths to a new array, and the array's general
  // append would clear the document's error record for each.
  CPDFAtom* atom = value;
  if (!value || !array.Push_Back(atom)) {
    delete value;
    ThrowPDF(module, method, CPDFException::kInternal, "");
  }
}

}  // namespace koyo
