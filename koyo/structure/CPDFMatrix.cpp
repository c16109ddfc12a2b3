/*
 * A six-element array that starts as the identity matrix. Verify counts elements without checking
 * their kinds.
 */
#include "koyo/structure/CPDFMatrix.h"

#include "koyo/object/CPDFNumber.h"

namespace koyo {

CPDFMatrix::CPDFMatrix() {
  for (int32_t v : {1, 0, 0, 1, 0, 0}) Push_Back(nullptr, new CPDFNumber(v));
}

bool CPDFMatrix::Verify(ObjectTable*, CPDFObject* value) {
  auto* array = dynamic_cast<CPDFArray*>(value);
  return array && array->Count() == 6;
}

}  // namespace koyo
