/*
 * Realization rules and factories for functions and halftones. The function factory picks its
 * candidate table from the value's kind: a stream can only become CPDFFunctionStream, while a
 * dictionary is tried as each numbered function type. Stitching functions and type 5 halftones
 * call back into these factories through their entry makers, so nested functions and component
 * halftones are realized the same way as top-level ones. Halftone candidates are told apart by
 * HalftoneType, with the plain Type-checked halftone listed as the last candidate.
 */
#include "koyo/structure/Functions.h"

#include "koyo/structure/StructFactory.h"

namespace koyo {

namespace {
// Functions may be dictionaries or streams, so every entry that takes a function accepts both
// kinds.
constexpr int32_t kFunctionKinds = CPDFObject::kDict | CPDFObject::kStream;
constexpr int32_t kNumber = CPDFObject::kNumber;
// These aliases let the rule tables name the entry makers defined further down as MakeFn values.
// Through them, Type3 Functions and Type5 components recurse into the factories.
constexpr MakeFn MakeFunc = FunctionEntry;
constexpr MakeFn MakeHt = HalftoneEntry;

constexpr CheckRule kDomain[] = {{"Domain", CPDFObject::kArray}};
constexpr EntryRule kFunctionRealize[] = {{"FunctionType", kNumber, MakeInt}};
constexpr CheckRule kType0Checks[] = {{"Size", CPDFObject::kArray}, {"BitsPerSample", kNumber}};
constexpr EntryRule kType0Realize[] = {{"BitsPerSample", kNumber, MakeInt}, {"Order", kNumber, MakeInt}};
constexpr CheckRule kType2Checks[] = {{"N", kNumber}};
constexpr CheckRule kType3Checks[] = {
    {"Functions", CPDFObject::kArray}, {"Bounds", CPDFObject::kArray}, {"Encode", CPDFObject::kArray}};
constexpr EntryRule kType3Realize[] = {{"Functions", kFunctionKinds | kEachElement, MakeFunc}};
}  // namespace

// CPDFFunction and CPDFFunctionStream check Domain and realize FunctionType but give no number.
// The typed classes are also selected by the FunctionType value through numberKey and number.
KOYO_RULES(CPDFFunction, .checks = kDomain, .realize = kFunctionRealize)
KOYO_RULES(CPDFType0Func, .numberKey = "FunctionType", .number = 0, .checks = kType0Checks, .realize = kType0Realize)
KOYO_RULES(CPDFType2Func, .numberKey = "FunctionType", .number = 2, .checks = kType2Checks)
KOYO_RULES(CPDFType3Func, .numberKey = "FunctionType", .number = 3, .checks = kType3Checks,
           .realize = kType3Realize)
KOYO_RULES(CPDFType4Func, .numberKey = "FunctionType", .number = 4)
KOYO_RULES(CPDFFunctionStream, .checks = kDomain, .realize = kFunctionRealize)

namespace {
constexpr FactoryCandidate<CPDFDict> kFunctions[] = {
    CandidateOf<CPDFDict, CPDFType0Func>(0x1), CandidateOf<CPDFDict, CPDFType2Func>(0x2),
    CandidateOf<CPDFDict, CPDFType3Func>(0x4), CandidateOf<CPDFDict, CPDFType4Func>(0x8)};
// Sampled and calculator functions are streams.
constexpr FactoryCandidate<CPDFDict> kStreamFunctions[] = {
    CandidateOf<CPDFDict, CPDFFunctionStream>(0x1 | 0x8)};

// A null value, or any value that is not a stream, gets the dictionary table. The stream candidate
// carries 0x1|0x8, the Type0 and Type4 bits of the dictionary table, so a mask naming either
// sampled or calculator functions can reach it.
std::span<const FactoryCandidate<CPDFDict>> FunctionsFor(CPDFObject* value) {
  if (value && value->IsType(CPDFObject::kStream)) return kStreamFunctions;
  return kFunctions;
}
}  // namespace

CPDFDict* MakeFunction(ObjectTable* doc, CPDFObject* value, int32_t mask) {
  return RunFactory<CPDFDict>(doc, value, mask, FunctionsFor(value));
}

// MakeFunction honours the caller's mask, while FunctionEntry takes no mask and serves the rule
// tables. Both choose their table through FunctionsFor.
CPDFObject* FunctionEntry(ObjectTable* doc, CPDFObject* value) {
  return FactoryEntry<CPDFDict>(doc, value, FunctionsFor(value));
}

namespace {
constexpr EntryRule kTransfer[] = {{"TransferFunction", kFunctionKinds, MakeFunc}};
// SpotFunction may be a name or a function. The realize table lists only function kinds, so a name
// is left as it is.
constexpr CheckRule kType1HtChecks[] = {
    {"Frequency", kNumber}, {"Angle", kNumber}, {"SpotFunction", CPDFObject::kName | kFunctionKinds}};
constexpr EntryRule kType1HtRealize[] = {{"SpotFunction", kFunctionKinds, MakeFunc},
                                         {"TransferFunction", kFunctionKinds, MakeFunc}};
constexpr CheckRule kType5HtChecks[] = {{"Default", CPDFObject::kDict}};
// Each colourant entry is itself a halftone dictionary run through the halftone factory, so it may
// be of any halftone type.
constexpr EntryRule kType5HtRealize[] = {{"Cyan", CPDFObject::kDict, MakeHt},   {"Magenta", CPDFObject::kDict, MakeHt},
                                         {"Yellow", CPDFObject::kDict, MakeHt}, {"Black", CPDFObject::kDict, MakeHt},
                                         {"Default", CPDFObject::kDict, MakeHt}};
// Shared by type 6 and type 16 halftones, which both need Width and Height.
constexpr CheckRule kSizeChecks[] = {{"Width", kNumber}, {"Height", kNumber}};
constexpr EntryRule kType6HtRealize[] = {
    {"Width", kNumber, MakeInt}, {"Height", kNumber, MakeInt}, {"TransferFunction", kFunctionKinds, MakeFunc}};
constexpr CheckRule kType10HtChecks[] = {{"Xsquare", kNumber}, {"Ysquare", kNumber}};
constexpr EntryRule kType10HtRealize[] = {
    {"Xsquare", kNumber, MakeInt}, {"Ysquare", kNumber, MakeInt}, {"TransferFunction", kFunctionKinds, MakeFunc}};
constexpr EntryRule kType16HtRealize[] = {{"Width", kNumber, MakeInt},
                                          {"Height", kNumber, MakeInt},
                                          {"Width2", kNumber, MakeInt},
                                          {"Height2", kNumber, MakeInt},
                                          {"TransferFunction", kFunctionKinds, MakeFunc}};
}  // namespace

// CPDFHalftone checks only for Type Halftone. It is the 0x20 candidate, placed last in kHalftones
// after the numbered types.
KOYO_RULES(CPDFHalftone, .typeKey = "Type", .typeName = "Halftone")
KOYO_RULES(CPDFType1Ht, .numberKey = "HalftoneType", .number = 1, .checks = kType1HtChecks,
           .realize = kType1HtRealize)
KOYO_RULES(CPDFType5Ht, .numberKey = "HalftoneType", .number = 5, .checks = kType5HtChecks,
           .realize = kType5HtRealize)
KOYO_RULES(CPDFType6Ht, .numberKey = "HalftoneType", .number = 6, .checks = kSizeChecks, .realize = kType6HtRealize)
KOYO_RULES(CPDFType10Ht, .numberKey = "HalftoneType", .number = 10, .checks = kType10HtChecks,
           .realize = kType10HtRealize)
KOYO_RULES(CPDFType16Ht, .numberKey = "HalftoneType", .number = 16, .checks = kSizeChecks,
           .realize = kType16HtRealize)

namespace {
constexpr FactoryCandidate<CPDFDict> kHalftones[] = {
    CandidateOf<CPDFDict, CPDFType1Ht>(0x1),  CandidateOf<CPDFDict, CPDFType5Ht>(0x2),
    CandidateOf<CPDFDict, CPDFType6Ht>(0x4),  CandidateOf<CPDFDict, CPDFType10Ht>(0x8),
    CandidateOf<CPDFDict, CPDFType16Ht>(0x10), CandidateOf<CPDFDict, CPDFHalftone>(0x20)};
}  // namespace

CPDFDict* MakeHalftone(ObjectTable* doc, CPDFObject* value, int32_t mask) {
  return RunFactory<CPDFDict>(doc, value, mask, kHalftones);
}

CPDFObject* HalftoneEntry(ObjectTable* doc, CPDFObject* value) {
  return FactoryEntry<CPDFDict>(doc, value, kHalftones);
}

}  // namespace koyo
