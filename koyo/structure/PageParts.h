// What a page carries beside its boxes and resources: thumbnail images,
// transitions (with their factory), piece information, separation
// information, and the movies and sounds that annotations and actions play.
#pragma once
#include "koyo/structure/StructRules.h"

namespace koyo {

class CPDFThumbnail : public DocStream {
  KOYO_RULED(CPDFThumbnail, DocStream)
  KOYO_GET_SET(CPDFObject, Width)
  KOYO_GET_SET(CPDFObject, Height)
  KOYO_GET_SET(CPDFObject, BitsPerComponent)
  KOYO_GET_SET(CPDFObject, ColorSpace)
  KOYO_GET_SET(CPDFObject, OPI)
  KOYO_GET_SET(CPDFObject, Mask)
  KOYO_GET(CPDFArray, Alternates)
  KOYO_STRUCT_COPY(CPDFThumbnail, CPDFStream)
};

class CPDFTransition : public DocDict {
  KOYO_RULED(CPDFTransition, DocDict)
  KOYO_STRUCT_COPY(CPDFTransition, CPDFDict)
};
#define KOYO_TRANSITION(Class)                       \
  class Class : public ::koyo::CPDFTransition {      \
    KOYO_RULED(Class, CPDFTransition)                \
    KOYO_STRUCT_COPY(Class, ::koyo::CPDFDict)        \
  };
KOYO_TRANSITION(CPDFSplitTrans)
KOYO_TRANSITION(CPDFBlindsTrans)
KOYO_TRANSITION(CPDFBoxTrans)
KOYO_TRANSITION(CPDFWipeTrans)
KOYO_TRANSITION(CPDFDissolveTrans)
KOYO_TRANSITION(CPDFGlitterTrans)
KOYO_TRANSITION(CPDFReplaceTrans)
#undef KOYO_TRANSITION

// The transition factory: Split 0x1, Blinds 0x2, Box 0x4, Wipe 0x8,
// Dissolve 0x10, Glitter 0x20, R 0x40, and the plain transition 0x80.
CPDFTransition* MakeTransition(ObjectTable* doc, CPDFObject* value, int32_t mask);
CPDFObject* TransitionEntry(ObjectTable* doc, CPDFObject* value);

// One application's private data in a PieceInfo dictionary.
class CPDFAppDataDict : public DataDict {
  KOYO_RULED(CPDFAppDataDict, DataDict)
  KOYO_STRUCT_COPY(CPDFAppDataDict, CPDFDict)
};
class CPDFPieceInfoDict : public DataDict {
  KOYO_RULED(CPDFPieceInfoDict, DataDict)
  KOYO_STRUCT_COPY(CPDFPieceInfoDict, CPDFDict)
};

class CPDFSepInfoDict : public DocDict {
  KOYO_RULED(CPDFSepInfoDict, DocDict)
  KOYO_GET_SET(CPDFObject, ColorSpace)
  KOYO_STRUCT_COPY_WITHOUT(CPDFSepInfoDict, CPDFDict, "Pages")
};

class CPDFSound : public DocStream {
  KOYO_RULED(CPDFSound, DocStream)
  KOYO_GET_SET(CPDFObject, C)
  KOYO_GET_SET(CPDFObject, B)
  KOYO_STRUCT_COPY(CPDFSound, CPDFStream)
};
class CPDFMovieDict : public DocDict {
  KOYO_RULED(CPDFMovieDict, DocDict)
  KOYO_GET_SET(CPDFObject, F)
  KOYO_GET_SET(CPDFObject, Rotate)
  KOYO_GET_SET(CPDFStream, Poster)
  KOYO_STRUCT_COPY(CPDFMovieDict, CPDFDict)
};
class CPDFMovieActiv : public DocDict {
  KOYO_RULED(CPDFMovieActiv, DocDict)
  KOYO_GET(CPDFObject, Start)
  KOYO_GET(CPDFObject, Duration)
  KOYO_GET(CPDFArray, FWScale)
  KOYO_STRUCT_COPY(CPDFMovieActiv, CPDFDict)
};

}  // namespace koyo
