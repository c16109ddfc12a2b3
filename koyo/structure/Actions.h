// Actions (what a link, an outline item, a field or the document does when
// used) chained through Next, the additional-actions dictionary, and the
// action factory.
#pragma once
#include "koyo/structure/StructRules.h"

namespace koyo {

class CPDFAction : public DocDict {
  KOYO_RULED(CPDFAction, DocDict)
  KOYO_GET_SET(CPDFObject, Next)
};

// An action class whose S is Name, with its accessors.
#define KOYO_ACTION(Class, ...)                   \
  class Class : public ::koyo::CPDFAction {       \
    KOYO_RULED(Class, CPDFAction)                 \
    __VA_ARGS__                                   \
    KOYO_STRUCT_COPY(Class, ::koyo::CPDFDict)     \
  };

KOYO_ACTION(CPDFGoToAct, KOYO_GET_SET(CPDFArray, D))
KOYO_ACTION(CPDFGoToRAct, KOYO_GET_SET(CPDFArray, D) KOYO_GET_SET(CPDFObject, F))
KOYO_ACTION(CPDFLaunchAct, KOYO_GET_SET(CPDFObject, F) KOYO_GET_SET(CPDFDict, Win))
KOYO_ACTION(CPDFURIAct, KOYO_SET(CPDFObject, URI))
KOYO_ACTION(CPDFSoundAct, KOYO_GET_SET(CPDFStream, Sound))
KOYO_ACTION(CPDFSetStateAct)
KOYO_ACTION(CPDFHideAct)
KOYO_ACTION(CPDFNamedAct)
KOYO_ACTION(CPDFNOPAct)
KOYO_ACTION(CPDFImportDataAct, KOYO_GET_SET(CPDFObject, F))
KOYO_ACTION(CPDFJavaScriptAct)
#undef KOYO_ACTION

// The actions whose copies leave out what refers to objects of the source
// document (the thread and bead, the fields, the movie annotation).
class CPDFThreadAct : public CPDFAction {
  KOYO_RULED(CPDFThreadAct, CPDFAction)
  KOYO_GET_SET(CPDFObject, F)
  KOYO_STRUCT_COPY_WITHOUT(CPDFThreadAct, CPDFDict, "D", "B")
};
class CPDFMovieAct : public CPDFAction {
  KOYO_RULED(CPDFMovieAct, CPDFAction)
  KOYO_GET_SET(CPDFObject, T)
  KOYO_STRUCT_COPY_WITHOUT(CPDFMovieAct, CPDFDict, "Annot")
};
class CPDFSubmitFormAct : public CPDFAction {
  KOYO_RULED(CPDFSubmitFormAct, CPDFAction)
  KOYO_GET_SET(CPDFObject, F)
  KOYO_GET_SET(CPDFObject, Flags)
  KOYO_STRUCT_COPY_WITHOUT(CPDFSubmitFormAct, CPDFDict, "Fields")
};
class CPDFResetFormAct : public CPDFAction {
  KOYO_RULED(CPDFResetFormAct, CPDFAction)
  KOYO_GET_SET(CPDFObject, Flags)
  KOYO_STRUCT_COPY_WITHOUT(CPDFResetFormAct, CPDFDict, "Fields")
};

// Additional actions: each entry (E, X, D, U, O, C, F, V, K, FP, PP, NP, LP)
// an action.
class CPDFAddActDict : public DocDict {
  KOYO_RULED(CPDFAddActDict, DocDict)
  KOYO_GET_SET(CPDFAction, E)
  KOYO_GET_SET(CPDFAction, X)
  KOYO_GET_SET(CPDFAction, D)
  KOYO_GET_SET(CPDFAction, U)
  KOYO_GET_SET(CPDFAction, O)
  KOYO_GET_SET(CPDFAction, C)
  KOYO_GET_SET(CPDFAction, F)
  KOYO_GET_SET(CPDFAction, V)
  KOYO_GET_SET(CPDFAction, K)
  KOYO_GET_SET(CPDFAction, FP)
  KOYO_GET_SET(CPDFAction, PP)
  KOYO_GET_SET(CPDFAction, NP)
  KOYO_GET_SET(CPDFAction, LP)
  KOYO_STRUCT_COPY(CPDFAddActDict, CPDFDict)
};

// The action factory: GoTo 0x1, GoToR 0x2, Launch 0x4, Thread 0x8, URI 0x10,
// Sound 0x20, Movie 0x40, SetState 0x80, Hide 0x100, Named 0x200, NOP 0x400,
// SubmitForm 0x800, ResetForm 0x1000, ImportData 0x2000, JavaScript 0x4000.
CPDFAction* MakeAction(ObjectTable* doc, CPDFObject* value, int32_t mask);
CPDFObject* ActionEntry(ObjectTable* doc, CPDFObject* value);

}  // namespace koyo
