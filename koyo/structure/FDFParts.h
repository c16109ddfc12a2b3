// The structures of an FDF document's FDF dictionary: fields (a tree through
// Kids), pages and their templates, named page references and icon fits.
#pragma once
#include "koyo/structure/StructRules.h"

namespace koyo {

class CFDFField : public DocDict {
  KOYO_RULED(CFDFField, DocDict)
  KOYO_GET(CPDFArray, Kids)
  KOYO_GET_SET(CPDFObject, Ff)
  KOYO_GET_SET(CPDFObject, SetFf)
  KOYO_GET_SET(CPDFObject, ClrFf)
  KOYO_GET_SET(CPDFObject, F)
  KOYO_GET_SET(CPDFObject, SetF)
  KOYO_GET_SET(CPDFObject, ClrF)
  KOYO_GET_SET(CPDFDict, AP)
  KOYO_GET_SET(CPDFDict, A)
  KOYO_GET_SET(CPDFDict, AA)
  KOYO_GET_SET(CPDFDict, APRef)
  KOYO_GET_SET(CPDFDict, IF)
  KOYO_STRUCT_COPY(CFDFField, CPDFDict)
};
class CFDFNamedPageRefDict : public DocDict {
  KOYO_RULED(CFDFNamedPageRefDict, DocDict)
  KOYO_GET(CPDFObject, Name)
  KOYO_GET_SET(CPDFObject, F)
  KOYO_STRUCT_COPY(CFDFNamedPageRefDict, CPDFDict)
};
class CFDFTemplateDict : public DocDict {
  KOYO_RULED(CFDFTemplateDict, DocDict)
  KOYO_GET_SET(CFDFNamedPageRefDict, TRef)
  KOYO_GET(CPDFArray, Fields)
  KOYO_STRUCT_COPY(CFDFTemplateDict, CPDFDict)
};
class CFDFPagesObj : public DocDict {
  KOYO_RULED(CFDFPagesObj, DocDict)
  KOYO_GET(CPDFArray, Templates)
  KOYO_STRUCT_COPY(CFDFPagesObj, CPDFDict)
};
class CFDFIconFitDict : public DocDict {
  KOYO_RULED(CFDFIconFitDict, DocDict)
  KOYO_STRUCT_COPY(CFDFIconFitDict, CPDFDict)
};

}  // namespace koyo
