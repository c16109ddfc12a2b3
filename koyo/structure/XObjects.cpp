/*
 * Holds the rule tables of the image, form and PostScript XObjects, the alternate image dictionary
 * and the OPI dictionaries, plus factories that pick a class for a read value. OPI versions are
 * told apart by an extra check on their version dictionary, which is realized in place rather than
 * wrapped.
 */
#include "koyo/structure/XObjects.h"

#include "koyo/object/CPDFNumber.h"
#include "koyo/structure/CPDFDate.h"
#include "koyo/structure/ColorSpaces.h"
#include "koyo/structure/PageParts.h"
#include "koyo/structure/FileSpecs.h"
#include "koyo/structure/StructFactory.h"

namespace koyo {

namespace {
constexpr int32_t kNumber = CPDFObject::kNumber;
constexpr int32_t kArray = CPDFObject::kArray;
constexpr int32_t kDict = CPDFObject::kDict;
constexpr int32_t kFileSpecKinds = CPDFObject::kString | CPDFObject::kDict;

// Each of the three sizes must be a number; Realize then stores them as CPDFInt.
constexpr CheckRule kImageChecks[] = {{"Width", kNumber}, {"Height", kNumber}, {"BitsPerComponent", kNumber}};
// Mask realizes only a stream, so a Mask array is left as read; Alternates is realized element by
// element when it is an array, or as one dictionary otherwise.
constexpr EntryRule kImageRealize[] = {{"Width", kNumber, MakeInt},
                                       {"Height", kNumber, MakeInt},
                                       {"BitsPerComponent", kNumber, MakeInt},
                                       {"ColorSpace", kArray, ColorSpaceEntry},
                                       {"OPI", kDict, OPIEntry},
                                       {"Mask", CPDFObject::kStream, MakeAs<CPDFImageXObj>},
                                       {"Alternates", kDict | kEachElement, MakeAs<CPDFAltImageDict>}};
// In Realize, Resources carries kShareable, so a resource dictionary already being realized
// further out is left as read instead of failing as a loop; XUID becomes integers element by
// element.
constexpr CheckRule kFormChecks[] = {{"BBox", kArray}, {"Matrix", kArray}};
// A form may share its resources with the page or form that draws it.
constexpr EntryRule kFormRealize[] = {{"BBox", kArray, MakeAs<CPDFRect>},
                                      {"Matrix", kArray, MakeAs<CPDFMatrix>},
                                      {"Resources", kDict | kShareable, MakeAs<CPDFResDict>},
                                      {"XUID", kNumber | kEachElement, MakeInt},
                                      {"OPI", kDict, OPIEntry},
                                      {"PieceInfo", kDict, MakeAs<CPDFPieceInfoDict>},
                                      {"LastModified", CPDFObject::kString, MakeAs<CPDFDate>}};
constexpr CheckRule kAltImageChecks[] = {{"Image", CPDFObject::kStream}};
constexpr EntryRule kAltImageRealize[] = {{"Image", CPDFObject::kStream, MakeAs<CPDFImageXObj>}};
}  // namespace

// Image, form and PS differ by Subtype alone; only the form has a numbered type, FormType 1. The
// alternate image dictionary has no type entry and is recognized by its Image stream.
KOYO_RULES(CPDFXObject, .typeKey = "Type", .typeName = "XObject")
KOYO_RULES(CPDFImageXObj, .typeKey = "Subtype", .typeName = "Image", .checks = kImageChecks,
           .realize = kImageRealize)
KOYO_RULES(CPDFFormXObj, .typeKey = "Subtype", .typeName = "Form", .numberKey = "FormType", .number = 1,
           .checks = kFormChecks, .realize = kFormRealize)
KOYO_RULES(CPDFPSXObj, .typeKey = "Subtype", .typeName = "PS")
KOYO_RULES(CPDFAltImageDict, .checks = kAltImageChecks, .realize = kAltImageRealize)

namespace {
// The version dictionary of an OPI entry: its checks, and its entries
// realized in place (the version dictionary itself stays a dictionary).
bool OPIVersionPasses(ObjectTable* doc, const CPDFDict& dict, const char* version, float number, bool cropped) {
  auto* inner = dynamic_cast<CPDFDict*>(dict.GetValue(doc, version));
  if (!inner) return false;
  static const CPDFName opi("OPI");
  auto* n = dynamic_cast<CPDFNumber*>(inner->GetValue(doc, "Version"));
  // Version is compared exactly as a float with number, e.g. 1.3f.
  if (!EntryIsName(doc, *inner, "Type", opi) || !n || n->GetReal() != number) return false;
  if (!EntryHasType(doc, *inner, "F", kFileSpecKinds)) return false;
  // Only version 1.3 also requires CropRect, Position and Size arrays.
  return !cropped || (EntryHasType(doc, *inner, "CropRect", kArray) && EntryHasType(doc, *inner, "Position", kArray) &&
                      EntryHasType(doc, *inner, "Size", kArray));
}
bool Passes13(ObjectTable* doc, const CPDFDict& dict) { return OPIVersionPasses(doc, dict, "1.3", 1.3f, true); }
bool Passes20(ObjectTable* doc, const CPDFDict& dict) { return OPIVersionPasses(doc, dict, "2.0", 2.0f, false); }

template <const EntryRule* Rules, size_t N>
CPDFObject* RealizeInPlace(ObjectTable* doc, CPDFObject* value) {
  // Returning null leaves the version dictionary itself as read while its entries are realized
  // inside it.
  if (auto* dict = dynamic_cast<CPDFDict*>(value)) RealizeEntries(doc, *dict, std::span(Rules, N));
  return nullptr;
}
constexpr EntryRule kInside13[] = {{"F", kFileSpecKinds, MakeAs<CPDFFileSpec>}, {"CropRect", kNumber | kEachElement, MakeInt}};
constexpr EntryRule kInside20[] = {{"F", kFileSpecKinds, MakeAs<CPDFFileSpec>},
                                   {"IncludedImageDimensions", kNumber | kEachElement, MakeInt}};
constexpr EntryRule kOPI13Realize[] = {{"1.3", kDict, RealizeInPlace<kInside13, 2>}};
constexpr EntryRule kOPI20Realize[] = {{"2.0", kDict, RealizeInPlace<kInside20, 2>}};
}  // namespace

KOYO_RULES(CPDFOPIDict)
KOYO_RULES(CPDFOPI13, .realize = kOPI13Realize, .extra = Passes13)
KOYO_RULES(CPDFOPI20, .realize = kOPI20Realize, .extra = Passes20)

namespace {
// The first candidate whose Verify passes wins; in a mask, bits 0x1, 0x2 and 0x4 allow image, form
// and PS, so mask 0x3 skips PS.
constexpr FactoryCandidate<CPDFResource> kXObjects[] = {CandidateOf<CPDFResource, CPDFImageXObj>(0x1),
                                                        CandidateOf<CPDFResource, CPDFFormXObj>(0x2),
                                                        CandidateOf<CPDFResource, CPDFPSXObj>(0x4)};
constexpr FactoryCandidate<CPDFDict> kOPIs[] = {CandidateOf<CPDFDict, CPDFOPI13>(0x1),
                                                CandidateOf<CPDFDict, CPDFOPI20>(0x2)};
}  // namespace

CPDFResource* MakeXObject(ObjectTable* doc, CPDFObject* value, int32_t mask) {
  return RunFactory<CPDFResource>(doc, value, mask, kXObjects);
}
// As an entry maker, every candidate is tried; an accepted value that fails to realize fails the
// containing structure.
CPDFObject* XObjectEntry(ObjectTable* doc, CPDFObject* value) { return FactoryEntry<CPDFResource>(doc, value, kXObjects); }
CPDFDict* MakeOPI(ObjectTable* doc, CPDFObject* value, int32_t mask) { return RunFactory<CPDFDict>(doc, value, mask, kOPIs); }
CPDFObject* OPIEntry(ObjectTable* doc, CPDFObject* value) { return FactoryEntry<CPDFDict>(doc, value, kOPIs); }

}  // namespace koyo
