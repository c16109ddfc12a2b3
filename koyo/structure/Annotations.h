// Annotations: the base with the entries every annotation has, the
// subtypes, the border style and appearance dictionaries, and the
// annotation factory (which hands widgets to the field factory).
#pragma once
#include "koyo/structure/CPDFRect.h"
#include "koyo/structure/StructRules.h"

namespace koyo {

class CPDFAppearDict;

class CPDFAnnotation : public DocDict {
  KOYO_RULED_CORE(CPDFAnnotation, DocDict)
  // Longest Parent chain GetInherited follows.
  static constexpr int32_t kMaxDepth = kMaxRealizeDepth;

  // Type Annot and a Rect of four zeros (then rect's numbers).
  bool Create(ObjectTable* doc);
  bool Create(ObjectTable* doc, const CPDFRect& rect);
  // key in the nearest ancestor through Parent that has it, or null. A chain
  // that loops or runs deeper than kMaxDepth ends with null.
  CPDFObject* GetInherited(const char* key, CPDFObjRef* ref = nullptr) const;

  KOYO_GET_SET(CPDFRect, Rect)
  KOYO_SET(CPDFArray, Border)
  KOYO_SET(CPDFArray, C)
  KOYO_SET(CPDFObject, T)
  KOYO_GET_SET(CPDFObject, M)
  KOYO_GET_SET(CPDFObject, F)
  KOYO_SET(CPDFObject, H)
  KOYO_GET_SET(CPDFDict, BS)
  KOYO_GET_SET(CPDFDict, AA)
  KOYO_GET_SET(CPDFAppearDict, AP)
  KOYO_GET_SET(CPDFObject, Contents)
  KOYO_GET_SET(CPDFObject, Page)
};

#define KOYO_ANNOTATION(Class, ...)               \
  class Class : public ::koyo::CPDFAnnotation {   \
    KOYO_RULED(Class, CPDFAnnotation)             \
    bool Create(::koyo::ObjectTable* doc, const ::koyo::CPDFRect& rect) { \
      return CPDFAnnotation::Create(doc, rect) && SetType();              \
    }                                                                     \
    __VA_ARGS__                                   \
    KOYO_STRUCT_COPY(Class, ::koyo::CPDFDict)     \
  };
KOYO_ANNOTATION(CPDFTextAnnot)
KOYO_ANNOTATION(CPDFLinkAnnot, KOYO_GET_SET(CPDFArray, Dest) KOYO_GET_SET(CPDFDict, A) KOYO_GET_SET(CPDFDict, PA))
KOYO_ANNOTATION(CPDFMovieAnnot, KOYO_GET_SET(CPDFDict, Movie) KOYO_GET_SET(CPDFObject, A))
KOYO_ANNOTATION(CPDFSoundAnnot, KOYO_GET_SET(CPDFStream, Sound))
KOYO_ANNOTATION(CPDFFreeTextAnnot)
KOYO_ANNOTATION(CPDFStampAnnot)
KOYO_ANNOTATION(CPDFLineAnnot)
KOYO_ANNOTATION(CPDFSquareAnnot)
KOYO_ANNOTATION(CPDFCircleAnnot)
KOYO_ANNOTATION(CPDFStrikeOutAnnot)
KOYO_ANNOTATION(CPDFHighlightAnnot)
KOYO_ANNOTATION(CPDFUnderlineAnnot)
KOYO_ANNOTATION(CPDFInkAnnot)
KOYO_ANNOTATION(CPDFFileAttachAnnot, KOYO_GET_SET(CPDFObject, FS))
KOYO_ANNOTATION(CPDFPopupAnnot)
#undef KOYO_ANNOTATION

class CPDFBorderStyle : public DocDict {
  KOYO_RULED(CPDFBorderStyle, DocDict)
  KOYO_STRUCT_COPY(CPDFBorderStyle, CPDFDict)
};
// Appearances: N, R and D, each a form XObject or a dictionary of them by
// appearance state.
class CPDFAppearDict : public DocDict {
  KOYO_RULED(CPDFAppearDict, DocDict)
  KOYO_GET_SET(CPDFObject, N)
  KOYO_GET_SET(CPDFObject, R)
  KOYO_GET_SET(CPDFObject, D)
  KOYO_STRUCT_COPY(CPDFAppearDict, CPDFDict)
};

// The annotation factory: Text 0x1, Link 0x2, Movie 0x4, Sound 0x8,
// FreeText 0x10, Stamp 0x20, Line 0x40, Square 0x80, Circle 0x100,
// StrikeOut 0x200, Highlight 0x400, Underline 0x800, Ink 0x1000,
// FileAttachment 0x2000, Popup 0x4000; then the field factory.
CPDFAnnotation* MakeAnnotation(ObjectTable* doc, CPDFObject* value, int32_t mask);
CPDFObject* AnnotationEntry(ObjectTable* doc, CPDFObject* value);

}  // namespace koyo
