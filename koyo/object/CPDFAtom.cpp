#include "koyo/object/CPDFAtom.h"

namespace koyo {

CPDFAtom::~CPDFAtom() = default;

const char* CPDFAtom::GetKindName() const {
  switch (kind_) {
    case kKindReference: return "Indirect Reference";
    case kKindObject: return "Object";
    default: return "";
  }
}

}  // namespace koyo
