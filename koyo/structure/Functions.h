// Functions (sampled, exponential, stitching, PostScript calculator) and
// halftones, with their factories. Functions given as dictionaries are
// wrapped as dictionaries; a stream function keeps its stream.
#pragma once
#include "koyo/structure/StructRules.h"

namespace koyo {

// The base of the function classes; its check wants Domain.
class CPDFFunction : public DataDict {
  KOYO_RULED(CPDFFunction, DataDict)
  KOYO_GET(CPDFArray, Domain)
  KOYO_STRUCT_COPY(CPDFFunction, CPDFDict)
};
class CPDFType0Func : public CPDFFunction {
  KOYO_RULED(CPDFType0Func, CPDFFunction)
  KOYO_GET_SET(CPDFObject, BitsPerSample)
  KOYO_GET_SET(CPDFObject, Order)
  KOYO_STRUCT_COPY(CPDFType0Func, CPDFDict)
};
class CPDFType2Func : public CPDFFunction {
  KOYO_RULED(CPDFType2Func, CPDFFunction)
  KOYO_STRUCT_COPY(CPDFType2Func, CPDFDict)
};
class CPDFType3Func : public CPDFFunction {
  KOYO_RULED(CPDFType3Func, CPDFFunction)
  KOYO_GET(CPDFArray, Functions)
  KOYO_STRUCT_COPY(CPDFType3Func, CPDFDict)
};
class CPDFType4Func : public CPDFFunction {
  KOYO_RULED(CPDFType4Func, CPDFFunction)
  KOYO_STRUCT_COPY(CPDFType4Func, CPDFDict)
};

// Functions given as streams (sampled and calculator functions): the same
// classes' rules over the stream.
class CPDFFunctionStream : public DataStream {
  KOYO_RULED(CPDFFunctionStream, DataStream)
  KOYO_GET(CPDFArray, Domain)
  KOYO_STRUCT_COPY(CPDFFunctionStream, CPDFStream)
};

// The function factory: Type0 0x1, Type2 0x2, Type3 0x4, Type4 0x8.
CPDFDict* MakeFunction(ObjectTable* doc, CPDFObject* value, int32_t mask);
// The factory as a maker of entry realization.
CPDFObject* FunctionEntry(ObjectTable* doc, CPDFObject* value);

class CPDFHalftone : public DataDict {
  KOYO_RULED(CPDFHalftone, DataDict)
  KOYO_STRUCT_COPY(CPDFHalftone, CPDFDict)
};
class CPDFType1Ht : public CPDFHalftone {
  KOYO_RULED(CPDFType1Ht, CPDFHalftone)
  KOYO_GET_SET(CPDFObject, SpotFunction)
  KOYO_GET_SET(CPDFObject, TransferFunction)
  KOYO_STRUCT_COPY(CPDFType1Ht, CPDFDict)
};
class CPDFType5Ht : public CPDFHalftone {
  KOYO_RULED(CPDFType5Ht, CPDFHalftone)
  KOYO_STRUCT_COPY(CPDFType5Ht, CPDFDict)
};
class CPDFType6Ht : public CPDFHalftone {
  KOYO_RULED(CPDFType6Ht, CPDFHalftone)
  KOYO_GET_SET(CPDFObject, Width)
  KOYO_GET_SET(CPDFObject, Height)
  KOYO_GET_SET(CPDFObject, TransferFunction)
  KOYO_STRUCT_COPY(CPDFType6Ht, CPDFDict)
};
class CPDFType10Ht : public CPDFHalftone {
  KOYO_RULED(CPDFType10Ht, CPDFHalftone)
  KOYO_GET_SET(CPDFObject, Xsquare)
  KOYO_GET_SET(CPDFObject, Ysquare)
  KOYO_GET_SET(CPDFObject, TransferFunction)
  KOYO_STRUCT_COPY(CPDFType10Ht, CPDFDict)
};
class CPDFType16Ht : public CPDFHalftone {
  KOYO_RULED(CPDFType16Ht, CPDFHalftone)
  KOYO_GET_SET(CPDFObject, Width)
  KOYO_GET_SET(CPDFObject, Height)
  KOYO_GET_SET(CPDFObject, Width2)
  KOYO_GET_SET(CPDFObject, Height2)
  KOYO_GET_SET(CPDFObject, TransferFunction)
  KOYO_STRUCT_COPY(CPDFType16Ht, CPDFDict)
};

// The halftone factory: Type1 0x1, Type5 0x2, Type6 0x4, Type10 0x8,
// Type16 0x10, and the plain halftone 0x20 last.
CPDFDict* MakeHalftone(ObjectTable* doc, CPDFObject* value, int32_t mask);
CPDFObject* HalftoneEntry(ObjectTable* doc, CPDFObject* value);

}  // namespace koyo
