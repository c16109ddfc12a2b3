/*
 * Realize rules for graphics state parameter dictionaries and property lists. It also holds the
 * installer that fills a ResourceMakers table with the maker for each resource category except
 * fonts. ExtGState entries for functions, halftones and integer parameters are wrapped by their
 * makers. Property lists are registered with no rules.
 */
#include "koyo/structure/CPDFExtGState.h"

#include "koyo/structure/ColorSpaces.h"
#include "koyo/structure/Functions.h"
#include "koyo/structure/Patterns.h"
#include "koyo/structure/XObjects.h"

namespace koyo {

namespace {
constexpr int32_t kNumber = CPDFObject::kNumber;
constexpr int32_t kFunctionKinds = CPDFObject::kDict | CPDFObject::kStream;
// TR, TR2 and HTP carry kEachElement, so an array value has each element made in turn. BG, BG2,
// UCR and UCR2 each take one function.
constexpr EntryRule kRealize[] = {{"OPM", kNumber, MakeInt},
                                  {"BG", kFunctionKinds, FunctionEntry},
                                  {"BG2", kFunctionKinds, FunctionEntry},
                                  {"UCR", kFunctionKinds, FunctionEntry},
                                  {"UCR2", kFunctionKinds, FunctionEntry},
                                  {"TR", kFunctionKinds | kEachElement, FunctionEntry},
                                  {"TR2", kFunctionKinds | kEachElement, FunctionEntry},
                                  {"HT", CPDFObject::kDict, HalftoneEntry},
                                  {"HTP", kNumber | kEachElement, MakeInt},
                                  {"LC", kNumber, MakeInt},
                                  {"LJ", kNumber, MakeInt}};

template <class C>
CPDFResource* MakeSingle(ObjectTable* doc, CPDFObject* value, int32_t) {
  if (!C::Verify(doc, value)) return nullptr;
  // The candidate must pass Verify before anything is allocated. A failed Realize deletes it, so a
  // null return leaves nothing behind.
  auto* made = new C;
  if (made->Realize(doc, value)) return made;
  delete made;
  return nullptr;
}
}  // namespace

KOYO_RULES(CPDFExtGState, .typeKey = "Type", .typeName = "ExtGState", .realize = kRealize)
KOYO_RULES(CPDFProperties)

void InstallGraphicsMakers(ResourceMakers& makers) {
  makers.ColorSpace = &MakeColorSpace;
  makers.XObject = &MakeXObject;
  makers.ExtGState = &MakeSingle<CPDFExtGState>;
  makers.Pattern = &MakePattern;
  makers.Properties = &MakeSingle<CPDFProperties>;
  // The Font slot is not assigned, so a previously installed font maker survives.
  makers.Shading = &MakeShading;
}

}  // namespace koyo
