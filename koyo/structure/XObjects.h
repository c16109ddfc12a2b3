// External objects: images, forms (content streams with resources of their
// own) and PostScript fragments, the image alternates and the OPI
// dictionaries, with the XObject and OPI factories.
#pragma once
#include "koyo/structure/CPDFMatrix.h"
#include "koyo/structure/CPDFRect.h"
#include "koyo/structure/CPDFResDict.h"
#include "koyo/structure/StructRules.h"

namespace koyo {

class CPDFXObject : public ResourceRoot<CPDFStream, CPDFResource::kXObject> {
  KOYO_RULED(CPDFXObject, ResourceRoot)
};

class CPDFImageXObj : public CPDFXObject {
  KOYO_RULED(CPDFImageXObj, CPDFXObject)
  KOYO_GET_SET(CPDFObject, Width)
  KOYO_GET_SET(CPDFObject, Height)
  KOYO_GET_SET(CPDFObject, BitsPerComponent)
  KOYO_GET_SET(CPDFObject, ColorSpace)
  KOYO_GET_SET(CPDFObject, OPI)
  KOYO_GET_SET(CPDFImageXObj, Mask)
  KOYO_GET(CPDFArray, Alternates)
  KOYO_RESOURCE(CPDFImageXObj, CPDFStream, "Im")
};

class CPDFFormXObj : public CPDFXObject {
  KOYO_RULED(CPDFFormXObj, CPDFXObject)
  KOYO_GET_SET(CPDFRect, BBox)
  KOYO_GET_SET(CPDFMatrix, Matrix)
  KOYO_GET_SET(CPDFResDict, Resources)
  KOYO_GET(CPDFArray, XUID)
  KOYO_GET_SET(CPDFObject, OPI)
  KOYO_GET_SET(CPDFDict, PieceInfo)
  KOYO_GET_SET(CPDFObject, LastModified)
  KOYO_RESOURCE(CPDFFormXObj, CPDFStream, "Fm")
};

class CPDFPSXObj : public CPDFXObject {
  KOYO_RULED(CPDFPSXObj, CPDFXObject)
  KOYO_RESOURCE(CPDFPSXObj, CPDFStream, "PS")
};

// An alternate of an image: Image, the alternate image.
class CPDFAltImageDict : public DataDict {
  KOYO_RULED(CPDFAltImageDict, DataDict)
  KOYO_GET_SET(CPDFImageXObj, Image)
  KOYO_STRUCT_COPY(CPDFAltImageDict, CPDFDict)
};

// An OPI entry: a dictionary keyed by version name ("1.3", "2.0") whose
// value holds the version's entries.
class CPDFOPIDict : public DataDict {
  KOYO_RULED(CPDFOPIDict, DataDict)
  KOYO_STRUCT_COPY(CPDFOPIDict, CPDFDict)
};
class CPDFOPI13 : public CPDFOPIDict {
  KOYO_RULED(CPDFOPI13, CPDFOPIDict)
  // The version dictionary the other entries are in.
  CPDFDict* Version() const { return GetEntry<CPDFDict>(*this, GetDoc(), "1.3", nullptr); }
  KOYO_STRUCT_COPY(CPDFOPI13, CPDFDict)
};
class CPDFOPI20 : public CPDFOPIDict {
  KOYO_RULED(CPDFOPI20, CPDFOPIDict)
  CPDFDict* Version() const { return GetEntry<CPDFDict>(*this, GetDoc(), "2.0", nullptr); }
  KOYO_STRUCT_COPY(CPDFOPI20, CPDFDict)
};

// The XObject factory: Image 0x1, Form 0x2, PS 0x4.
CPDFResource* MakeXObject(ObjectTable* doc, CPDFObject* value, int32_t mask);
CPDFObject* XObjectEntry(ObjectTable* doc, CPDFObject* value);
// The OPI factory: 1.3 0x1, 2.0 0x2.
CPDFDict* MakeOPI(ObjectTable* doc, CPDFObject* value, int32_t mask);
CPDFObject* OPIEntry(ObjectTable* doc, CPDFObject* value);

}  // namespace koyo
