/*
 * Gives the check and realize rules of tiling and shading patterns and of the seven shading types,
 * and builds the pattern and shading factories on them. A shading pattern's Shading entry is
 * realized through the shading factory built here, and each shading's Function through the
 * function entry, so realizing a shading pattern goes on into its shading and that shading's
 * functions. Classes are told apart by their PatternType or ShadingType number.
 */
#include "koyo/structure/Patterns.h"

#include "koyo/structure/CPDFExtGState.h"
#include "koyo/structure/ColorSpaces.h"
#include "koyo/structure/Functions.h"
#include "koyo/structure/StructFactory.h"

namespace koyo {

namespace {
constexpr int32_t kNumber = CPDFObject::kNumber;
constexpr int32_t kArray = CPDFObject::kArray;
constexpr int32_t kDict = CPDFObject::kDict;
// The kinds a function may be given as: a dictionary or stream for one function, or an array of
// them.
constexpr int32_t kFunctionKinds = kDict | CPDFObject::kStream | kArray;

// Used by tiling patterns through CPDFPattern; the shading pattern is not a CPDFPattern, so it
// lists Matrix again in its own table.
constexpr EntryRule kPatternRealize[] = {{"Matrix", kArray, MakeAs<CPDFMatrix>}};
// XStep and YStep are checked as numbers but left as read; only the other entries are realized.
constexpr CheckRule kTilingChecks[] = {{"Resources", kDict}, {"PaintType", kNumber}, {"TilingType", kNumber},
                                       {"BBox", kArray},     {"XStep", kNumber},     {"YStep", kNumber}};
// A pattern may share its resources with the page or form that uses it.
constexpr EntryRule kTilingRealize[] = {{"Resources", kDict | kShareable, MakeAs<CPDFResDict>},
                                        {"PaintType", kNumber, MakeInt},
                                        {"TilingType", kNumber, MakeInt},
                                        {"BBox", kArray, MakeAs<CPDFRect>}};
// Shading is realized through ShadingEntry below, so it goes through the shading factory.
constexpr CheckRule kShadingPatternChecks[] = {{"Shading", kDict}, {"ExtGState", kDict}};
constexpr EntryRule kShadingPatternRealize[] = {{"Matrix", kArray, MakeAs<CPDFMatrix>},
                                                {"Shading", kDict, ShadingEntry},
                                                {"ExtGState", kDict, MakeAs<CPDFExtGState>}};
}  // namespace

// CPDFType2Pat names Type Pattern again because it does not take CPDFPattern's rules.
KOYO_RULES(CPDFPattern, .typeKey = "Type", .typeName = "Pattern", .realize = kPatternRealize)
KOYO_RULES(CPDFType1Pat, .numberKey = "PatternType", .number = 1, .checks = kTilingChecks, .realize = kTilingRealize)
KOYO_RULES(CPDFType2Pat, .typeKey = "Type", .typeName = "Pattern", .numberKey = "PatternType", .number = 2,
           .checks = kShadingPatternChecks, .realize = kShadingPatternRealize)

namespace {
// A Function entry: one function, or an array of them element by element.
constexpr EntryRule kFunction = {"Function", (kFunctionKinds & ~kArray) | kEachElement, FunctionEntry};
// ColorSpace goes through the colour space entry only when it is an array; BBox becomes a
// rectangle.
constexpr EntryRule kShadingRealize[] = {{"ColorSpace", kArray, ColorSpaceEntry}, {"BBox", kArray, MakeAs<CPDFRect>}};
// The check takes arrays, while kFunction clears kArray: an array passes the check and is then
// realized element by element.
constexpr CheckRule kType1Checks[] = {{"Function", kFunctionKinds}};
constexpr EntryRule kType1Realize[] = {{"Matrix", kArray, MakeAs<CPDFMatrix>}, kFunction};
// Used by types 2 and 3, which differ here only by ShadingType; Coords is checked but not
// realized.
constexpr CheckRule kAxialChecks[] = {{"Coords", kArray}, {"Function", kFunctionKinds}};
constexpr EntryRule kFunctionOnly[] = {kFunction};
// Used by types 4, 6 and 7; Decode is checked as an array and left as read.
constexpr CheckRule kMeshChecks[] = {
    {"BitsPerCoordinate", kNumber}, {"BitsPerComponent", kNumber}, {"BitsPerFlag", kNumber}, {"Decode", kArray}};
constexpr EntryRule kMeshRealize[] = {{"BitsPerCoordinate", kNumber, MakeInt},
                                      {"BitsPerComponent", kNumber, MakeInt},
                                      {"BitsPerFlag", kNumber, MakeInt},
                                      kFunction};
// Type 5 checks VerticesPerRow in place of BitsPerFlag.
constexpr CheckRule kLatticeChecks[] = {
    {"BitsPerCoordinate", kNumber}, {"BitsPerComponent", kNumber}, {"Decode", kArray}, {"VerticesPerRow", kNumber}};
constexpr EntryRule kLatticeRealize[] = {{"BitsPerCoordinate", kNumber, MakeInt},
                                         {"BitsPerComponent", kNumber, MakeInt},
                                         {"VerticesPerRow", kNumber, MakeInt},
                                         kFunction};
}  // namespace

KOYO_RULES(CPDFShading, .realize = kShadingRealize)
KOYO_RULES(CPDFType1Sh, .numberKey = "ShadingType", .number = 1, .checks = kType1Checks, .realize = kType1Realize)
KOYO_RULES(CPDFType2Sh, .numberKey = "ShadingType", .number = 2, .checks = kAxialChecks, .realize = kFunctionOnly)
KOYO_RULES(CPDFType3Sh, .numberKey = "ShadingType", .number = 3, .checks = kAxialChecks, .realize = kFunctionOnly)
KOYO_RULES(CPDFType4Sh, .numberKey = "ShadingType", .number = 4, .checks = kMeshChecks, .realize = kMeshRealize)
KOYO_RULES(CPDFType5Sh, .numberKey = "ShadingType", .number = 5, .checks = kLatticeChecks, .realize = kLatticeRealize)
KOYO_RULES(CPDFType6Sh, .numberKey = "ShadingType", .number = 6, .checks = kMeshChecks, .realize = kMeshRealize)
KOYO_RULES(CPDFType7Sh, .numberKey = "ShadingType", .number = 7, .checks = kMeshChecks, .realize = kMeshRealize)

namespace {
// Typed by CPDFResource, since a tiling pattern is a stream and a shading pattern a dictionary,
// with no pattern class in common.
constexpr FactoryCandidate<CPDFResource> kPatterns[] = {CandidateOf<CPDFResource, CPDFType1Pat>(0x1),
                                                        CandidateOf<CPDFResource, CPDFType2Pat>(0x2)};
// Type N takes bit 1 << (N - 1), so type 5 is 0x10 and type 7 is 0x40.
constexpr FactoryCandidate<CPDFResource> kShadings[] = {
    CandidateOf<CPDFResource, CPDFType1Sh>(0x1),  CandidateOf<CPDFResource, CPDFType2Sh>(0x2),
    CandidateOf<CPDFResource, CPDFType3Sh>(0x4),  CandidateOf<CPDFResource, CPDFType4Sh>(0x8),
    CandidateOf<CPDFResource, CPDFType5Sh>(0x10), CandidateOf<CPDFResource, CPDFType6Sh>(0x20),
    CandidateOf<CPDFResource, CPDFType7Sh>(0x40)};
}  // namespace

// RunFactory reads the mask against these bits; 0x2 is the shading pattern's.
CPDFResource* MakePattern(ObjectTable* doc, CPDFObject* value, int32_t mask) {
  return RunFactory<CPDFResource>(doc, value, mask, kPatterns);
}
CPDFObject* PatternEntry(ObjectTable* doc, CPDFObject* value) { return FactoryEntry<CPDFResource>(doc, value, kPatterns); }
CPDFResource* MakeShading(ObjectTable* doc, CPDFObject* value, int32_t mask) {
  return RunFactory<CPDFResource>(doc, value, mask, kShadings);
}
// The form the shading pattern's Shading entry uses, with no mask of its own.
CPDFObject* ShadingEntry(ObjectTable* doc, CPDFObject* value) { return FactoryEntry<CPDFResource>(doc, value, kShadings); }

}  // namespace koyo
