// A transformation matrix: an array of exactly six numbers a b c d e f
// (forms, patterns, shadings).
#pragma once
#include "koyo/structure/StructRules.h"

namespace koyo {

class CPDFMatrix : public StructRoot<CPDFDataStruct, CPDFArray> {
public:
  // The identity matrix, 1 0 0 1 0 0.
  CPDFMatrix();
  ~CPDFMatrix() override = default;

  // An array of exactly six elements.
  static bool Verify(ObjectTable* doc, CPDFObject* value);
  bool Realize(ObjectTable* doc, CPDFObject* value) noexcept { return RealizePlain(*this, doc, value); }

  KOYO_STRUCT_COPY(CPDFMatrix, CPDFArray)
};

}  // namespace koyo
