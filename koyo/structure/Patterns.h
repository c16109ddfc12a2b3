// Patterns (tiling patterns, streams with resources of their own, and shading
// patterns, dictionaries) and shadings, with their factories.
#pragma once
#include "koyo/structure/CPDFMatrix.h"
#include "koyo/structure/CPDFRect.h"
#include "koyo/structure/CPDFResDict.h"
#include "koyo/structure/StructRules.h"

namespace koyo {

// A tiling pattern's base: a stream whose Type is Pattern.
class CPDFPattern : public ResourceRoot<CPDFStream, CPDFResource::kPattern> {
  KOYO_RULED(CPDFPattern, ResourceRoot)
  KOYO_GET_SET(CPDFMatrix, Matrix)
};
class CPDFType1Pat : public CPDFPattern {
  KOYO_RULED(CPDFType1Pat, CPDFPattern)
  KOYO_GET_SET(CPDFResDict, Resources)
  KOYO_GET_SET(CPDFObject, PaintType)
  KOYO_GET_SET(CPDFObject, TilingType)
  KOYO_GET_SET(CPDFRect, BBox)
  KOYO_RESOURCE(CPDFType1Pat, CPDFStream, "P")
};
// A shading pattern: a dictionary (it has no content of its own), so it does
// not share the stream base of tiling patterns; its rules start with the same
// Type and Matrix.
class CPDFType2Pat : public ResourceRoot<CPDFDict, CPDFResource::kPattern> {
  KOYO_RULED(CPDFType2Pat, ResourceRoot)
  KOYO_GET_SET(CPDFMatrix, Matrix)
  KOYO_GET_SET(CPDFDict, Shading)
  KOYO_GET_SET(CPDFDict, ExtGState)
  KOYO_RESOURCE(CPDFType2Pat, CPDFDict, "P")
};

// The pattern factory: Type1 0x1, Type2 0x2.
CPDFResource* MakePattern(ObjectTable* doc, CPDFObject* value, int32_t mask);
CPDFObject* PatternEntry(ObjectTable* doc, CPDFObject* value);

class CPDFShading : public ResourceRoot<CPDFDict, CPDFResource::kShading> {
  KOYO_RULED(CPDFShading, ResourceRoot)
  KOYO_GET_SET(CPDFObject, ColorSpace)
  KOYO_GET_SET(CPDFRect, BBox)
  KOYO_GET_SET(CPDFObject, Function)
};

// A shading class of type N.
#define KOYO_SHADING(Class)                          \
  class Class : public ::koyo::CPDFShading {         \
    KOYO_RULED(Class, CPDFShading)                   \
    KOYO_RESOURCE(Class, ::koyo::CPDFDict, "Sh")     \
  };
KOYO_SHADING(CPDFType1Sh)
KOYO_SHADING(CPDFType2Sh)
KOYO_SHADING(CPDFType3Sh)
KOYO_SHADING(CPDFType4Sh)
KOYO_SHADING(CPDFType5Sh)
KOYO_SHADING(CPDFType6Sh)
KOYO_SHADING(CPDFType7Sh)
#undef KOYO_SHADING

// The shading factory: Type1 0x1 ... Type7 0x40.
CPDFResource* MakeShading(ObjectTable* doc, CPDFObject* value, int32_t mask);
CPDFObject* ShadingEntry(ObjectTable* doc, CPDFObject* value);

}  // namespace koyo
