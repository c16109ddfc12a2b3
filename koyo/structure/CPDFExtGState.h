// Graphics state parameter dictionaries and marked-content property lists,
// and the resource makers of every category the structure layer types
// (everything but fonts).
#pragma once
#include "koyo/structure/ResourceMakers.h"
#include "koyo/structure/StructRules.h"

namespace koyo {

class CPDFExtGState : public ResourceRoot<CPDFDict, CPDFResource::kExtGState> {
  KOYO_RULED(CPDFExtGState, ResourceRoot)
  KOYO_GET_SET(CPDFObject, OPM)
  KOYO_GET_SET(CPDFObject, BG)
  KOYO_GET_SET(CPDFObject, BG2)
  KOYO_GET_SET(CPDFObject, UCR)
  KOYO_GET_SET(CPDFObject, UCR2)
  KOYO_GET_SET(CPDFObject, TR)
  KOYO_GET_SET(CPDFObject, TR2)
  KOYO_GET_SET(CPDFObject, HT)
  KOYO_GET(CPDFArray, HTP)
  KOYO_GET_SET(CPDFObject, LC)
  KOYO_GET_SET(CPDFObject, LJ)
  KOYO_RESOURCE(CPDFExtGState, CPDFDict, "GS")
};

// Accepts every dictionary.
class CPDFProperties : public ResourceRoot<CPDFDict, CPDFResource::kProperties> {
  KOYO_RULED(CPDFProperties, ResourceRoot)
  KOYO_RESOURCE(CPDFProperties, CPDFDict, "Pr")
};

// Puts the makers of colour spaces, XObjects, graphics states, patterns,
// property lists and shadings into makers (the Font slot is left as it is).
void InstallGraphicsMakers(ResourceMakers& makers);

}  // namespace koyo
