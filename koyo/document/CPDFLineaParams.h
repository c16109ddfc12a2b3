// The linearization parameter dictionary: the first object of a linearized
// file, saying how long the file was when it was laid out for page-at-a-time
// reading (L), where its hint streams are (H), which object is the first page
// (O), where that page ends (E), how many pages there are (N), where the main
// cross-reference table starts (T) and, optionally, the first page's number
// (P). The document reads it on open and keeps it; nothing is written from it.
#pragma once
#include "koyo/object/CPDFInt.h"
#include "koyo/structure/StructRules.h"

namespace koyo {

class CPDFLineaParams : public DocDict {
  KOYO_RULED(CPDFLineaParams, DocDict)

  KOYO_GET_SET(CPDFInt, Linearized)
  KOYO_GET_SET(CPDFInt, L)
  KOYO_GET_SET(CPDFArray, H)
  KOYO_GET_SET(CPDFInt, O)
  KOYO_GET_SET(CPDFInt, E)
  KOYO_GET_SET(CPDFInt, N)
  KOYO_GET_SET(CPDFInt, T)
  KOYO_GET_SET(CPDFInt, P)
  // H: offset and length of the primary hint stream, then of the overflow
  // stream when there is one.
  CPDFArray* Get_Hints(CPDFObjRef* ref = nullptr) const { return Get_H(ref); }
  // Element index of H as a number, or -1 when it is missing or not a number.
  int64_t HintValue(int32_t index) const;
  // Offsets in the hint tables count the file as if the primary hint stream
  // were not in it: the offset in the file of such an offset.
  int64_t FileOffsetOf(int64_t hintTableOffset) const;

  KOYO_STRUCT_COPY(CPDFLineaParams, CPDFDict)
};

}  // namespace koyo
