// The interactive form: the AcroForm dictionary with its default resources,
// form fields (widget annotations) and their kinds, signature dictionaries,
// and the field factory.
#pragma once
#include <string>

#include "koyo/structure/Annotations.h"
#include "koyo/structure/CPDFResDict.h"

namespace koyo {

class CPDFField : public CPDFAnnotation {
  KOYO_RULED(CPDFField, CPDFAnnotation)
  // The field's own entry, else the nearest ancestor's.
  CPDFObject* GetOwnOrInherited(const char* key, CPDFObjRef* ref = nullptr) const;
  CPDFName* Get_FT(CPDFObjRef* ref = nullptr) const;
  CPDFObject* Get_Ff(CPDFObjRef* ref = nullptr) const { return GetOwnOrInherited("Ff", ref); }
  CPDFResDict* Get_DR(CPDFObjRef* ref = nullptr) const;
  CPDFObject* Get_DA(CPDFObjRef* ref = nullptr) const { return GetOwnOrInherited("DA", ref); }
  CPDFObject* Get_Q(CPDFObjRef* ref = nullptr) const { return GetOwnOrInherited("Q", ref); }
  KOYO_GET(CPDFDict, Parent)
  KOYO_GET_SET(CPDFObject, TU)
  KOYO_GET_SET(CPDFObject, TM)
  KOYO_GET_SET(CPDFObject, OH)
  KOYO_GET_SET(CPDFDict, MK)
  KOYO_SET(CPDFObject, Ff)
  KOYO_SET(CPDFResDict, DR)
  KOYO_SET(CPDFObject, DA)
  KOYO_SET(CPDFObject, Q)
  // The fully qualified name: the T entries up the Parent chain joined by
  // dots (a.b.c); ancestors without T add nothing. The chain is bounded.
  bool GetFullName(std::string& name) const;
  KOYO_STRUCT_COPY(CPDFField, CPDFDict)
};

#define KOYO_FIELD(Class, ...)                                                     \
  class Class : public ::koyo::CPDFField {                                         \
    KOYO_RULED(Class, CPDFField)                                                   \
    ::koyo::CPDFObject* Get_V(::koyo::CPDFObjRef* ref = nullptr) const {           \
      return GetOwnOrInherited("V", ref);                                          \
    }                                                                              \
    ::koyo::CPDFObject* Get_DV(::koyo::CPDFObjRef* ref = nullptr) const {          \
      return GetOwnOrInherited("DV", ref);                                         \
    }                                                                              \
    __VA_ARGS__                                                                    \
    KOYO_STRUCT_COPY(Class, ::koyo::CPDFDict)                                      \
  };
KOYO_FIELD(CPDFBtnField)
KOYO_FIELD(CPDFChField,
           CPDFObject* Get_Opt(CPDFObjRef* ref = nullptr) const { return GetOwnOrInherited("Opt", ref); }
           CPDFObject* Get_TopIndex(CPDFObjRef* ref = nullptr) const { return GetOwnOrInherited("TopIndex", ref); })
KOYO_FIELD(CPDFTxField,
           CPDFObject* Get_MaxLen(CPDFObjRef* ref = nullptr) const { return GetOwnOrInherited("MaxLen", ref); })
KOYO_FIELD(CPDFSigField)
#undef KOYO_FIELD

class CPDFSigDict : public DocDict {
  KOYO_RULED(CPDFSigDict, DocDict)
  KOYO_GET(CPDFArray, ByteRange)
  KOYO_GET_SET(CPDFObject, Name)
  KOYO_GET_SET(CPDFObject, M)
  KOYO_GET_SET(CPDFObject, Location)
  KOYO_GET_SET(CPDFObject, Reason)
  KOYO_STRUCT_COPY(CPDFSigDict, CPDFDict)
};

class CPDFAcroFormDict : public DocDict {
  KOYO_RULED_CORE(CPDFAcroFormDict, DocDict)
  // Fields, and default resources as a new indirect object: a PDFDocEncoding
  // encoding and a Helvetica font Helv using it; DA "/Helv 0 Tf 0 g".
  bool Create(ObjectTable* doc);
  KOYO_GET_SET(CPDFArray, Fields)
  KOYO_GET_SET(CPDFObject, SigFlags)
  KOYO_GET_SET(CPDFResDict, DR)
  KOYO_SET(CPDFObject, DA)
};

// The field factory: Btn 0x1, Ch 0x2, Tx 0x4, Sig 0x8.
CPDFAnnotation* MakeField(ObjectTable* doc, CPDFObject* value, int32_t mask);
CPDFObject* FieldEntry(ObjectTable* doc, CPDFObject* value);

}  // namespace koyo
