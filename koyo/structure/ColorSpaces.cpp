/*
 * Describes each color space array kind by a table of rules: the family name at element 0, the
 * kinds required at given elements, the elements and stream entries to turn into typed objects,
 * and an optional extra test. Passes checks a read array against one kind's rules,
 * RealizeElementsBy then replaces the listed elements with made objects, and WriteFamily starts an
 * array of that kind. Base and alternate spaces are made through ColorSpaceEntry, which runs the
 * same candidate list as MakeColorSpace.
 */
#include "koyo/structure/ColorSpaces.h"

#include <new>

#include "koyo/structure/Functions.h"
#include "koyo/structure/StructFactory.h"

namespace koyo {

namespace {
constexpr int32_t kArrayOrName = CPDFObject::kArray | CPDFObject::kName;
constexpr int32_t kFunctionKinds = CPDFObject::kDict | CPDFObject::kStream;

constexpr MakeFn MakeCS = ColorSpaceEntry;
constexpr MakeFn MakeFunc = FunctionEntry;

constexpr ElementCheck kWhitePoint[] = {{1, CPDFObject::kDict}};
constexpr ElementCheck kICCChecks[] = {{1, CPDFObject::kStream}};
constexpr EntryRule kICCInStream[] = {{"N", CPDFObject::kNumber, MakeInt}, {"Alternate", CPDFObject::kArray, MakeCS}};
// Separation: element 2 may be an array or a name, but kSeparationRealize only makes a color space
// from an array, so a name stays as read.
constexpr ElementCheck kSeparationChecks[] = {{1, CPDFObject::kName}, {2, kArrayOrName}, {3, kFunctionKinds}};
constexpr ElementRule kSeparationRealize[] = {{2, CPDFObject::kArray, MakeCS}, {3, kFunctionKinds, MakeFunc}};
constexpr ElementCheck kDeviceNChecks[] = {
    {1, CPDFObject::kArray}, {2, kArrayOrName}, {3, kFunctionKinds}, {4, CPDFObject::kDict}};
constexpr ElementRule kDeviceNRealize[] = {
    {2, CPDFObject::kArray, MakeCS}, {3, kFunctionKinds, MakeFunc}, {4, CPDFObject::kDict, MakeAs<CPDFColorDict>}};
constexpr ElementCheck kIndexedChecks[] = {
    {1, kArrayOrName}, {2, CPDFObject::kNumber}, {3, CPDFObject::kString | CPDFObject::kStream}};
constexpr ElementRule kIndexedRealize[] = {{1, CPDFObject::kArray, MakeCS}, {2, CPDFObject::kNumber, MakeInt}};
constexpr ElementRule kPatternRealize[] = {{1, CPDFObject::kArray, MakeCS}};

// The calibrated spaces want a dictionary with WhitePoint at element 1; the
// ICC space a stream with N.
bool HasWhitePoint(ObjectTable* doc, const CPDFArray& array) {
  auto* params = dynamic_cast<CPDFDict*>(array.GetObj(doc, 1));
  return params && EntryHasType(doc, *params, "WhitePoint", CPDFObject::kArray);
}
bool HasComponents(ObjectTable* doc, const CPDFArray& array) {
  // Element 1 is already known to be a stream here, because Passes runs kICCChecks before this
  // extra test; N is read from the stream's dictionary.
  auto* stream = dynamic_cast<CPDFDict*>(array.GetObj(doc, 1));
  return stream && EntryHasType(doc, *stream, "N", CPDFObject::kNumber);
}
}  // namespace

const CPDFName* CPDFColorSpace::Family() const { return dynamic_cast<CPDFName*>(GetObj(GetDoc(), 0)); }

bool CPDFColorSpace::Passes(ObjectTable* doc, CPDFObject* value, const ColorSpaceRules& rules) {
  auto* array = dynamic_cast<CPDFArray*>(value);
  if (!array) return false;
  auto* family = dynamic_cast<CPDFName*>(array->GetObj(doc, 0));
  // A bare family name that is not inside an array fails the cast above. Element 0 must equal the
  // family exactly, for example "Indexed".
  if (!family || std::string_view(family->c_str()) != rules.family) return false;
  for (const ElementCheck& check : rules.checks) {
    // A check past the end counts as missing: a Separation array with three elements fails the
    // check at index 3.
    CPDFObject* element = check.index < array->Count() ? array->GetObj(doc, check.index) : nullptr;
    if (!element || !element->IsType(check.mask)) return false;
  }
  return !rules.extra || rules.extra(doc, *array);
}

void CPDFColorSpace::RealizeElementsBy(ObjectTable* doc, const ColorSpaceRules& rules) {
  for (const ElementRule& rule : rules.realize) {
    // Unlike the checks in Passes, a realize rule past the end is skipped rather than failing.
    if (rule.index >= Count()) continue;
    CPDFObjRef ref;
    CPDFObject* element = GetObj(doc, rule.index, &ref);
    if (!element) FailStruct();
    CPDFObject* made = detail::MakeFor(doc, element, rule.mask, rule.make);
    // A null result leaves the element as read. An element that was indirect stays indirect, under
    // the reference it was read through.
    if (made && !SetObj(doc, rule.index, made, ref.IsValid(), &ref)) FailStruct();
  }
  // Only ICCBased has stream entries: N and Alternate are realized inside the stream at element 1.
  if (!rules.inStream.empty()) {
    auto* stream = dynamic_cast<CPDFDict*>(GetObj(doc, 1));
    if (stream) RealizeEntries(doc, *stream, rules.inStream);
  }
}

bool CPDFColorSpace::WriteFamily(const ColorSpaceRules& rules) {
  // Any old elements are dropped, so the array holds only the new family name. The call returns
  // false if the name cannot be made or pushed.
  Clear();
  auto* family = new (std::nothrow) CPDFName(rules.family);
  return family && Push_Back(GetDoc(), family);
}

// Each class's Rules builds its table once, on first call. Members that are not given, such as
// every check for the device spaces, take their defaults.
#define KOYO_CS_RULES(Class, ...)                         \
  const ColorSpaceRules& Class::Rules() {                 \
    static const ColorSpaceRules rules{__VA_ARGS__};      \
    return rules;                                         \
  }
KOYO_CS_RULES(CPDFDevGrayCS, "DeviceGray")
KOYO_CS_RULES(CPDFDevRGBCS, "DeviceRGB")
KOYO_CS_RULES(CPDFDevCMYKCS, "DeviceCMYK")
KOYO_CS_RULES(CPDFCalGrayCS, "CalGray", kWhitePoint, {}, {}, HasWhitePoint)
KOYO_CS_RULES(CPDFCalRGBCS, "CalRGB", kWhitePoint, {}, {}, HasWhitePoint)
KOYO_CS_RULES(CPDFLabCS, "Lab", kWhitePoint, {}, {}, HasWhitePoint)
KOYO_CS_RULES(CPDFICCBasedCS, "ICCBased", kICCChecks, {}, kICCInStream, HasComponents)
KOYO_CS_RULES(CPDFSeparationCS, "Separation", kSeparationChecks, kSeparationRealize)
KOYO_CS_RULES(CPDFDeviceNCS, "DeviceN", kDeviceNChecks, kDeviceNRealize)
KOYO_CS_RULES(CPDFIndexedCS, "Indexed", kIndexedChecks, kIndexedRealize)
KOYO_CS_RULES(CPDFPatternCS, "Pattern", {}, kPatternRealize)
#undef KOYO_CS_RULES

namespace {
bool ColorantsAreArrays(ObjectTable* doc, const CPDFDict& dict) {
  auto* colorants = dynamic_cast<CPDFDict*>(dict.GetValue(doc, "Colorants"));
  if (!colorants) return false;
  // Every Colorants value must resolve to an array; an empty Colorants dictionary passes.
  for (auto& entry : *colorants) {
    CPDFObject* value = CPDFObject::Resolve(doc, entry.value, nullptr);
    if (!value || !value->IsType(CPDFObject::kArray)) return false;
  }
  return true;
}
constexpr CheckRule kColorDictChecks[] = {{"Colorants", CPDFObject::kDict}};
constexpr EntryRule kColorDictRealize[] = {{"Colorants", CPDFObject::kArray | kEachValue, MakeCS}};
}  // namespace

KOYO_RULES(CPDFColorDict, .checks = kColorDictChecks, .realize = kColorDictRealize, .extra = ColorantsAreArrays)

namespace {
// Each candidate carries its own bit, from 0x1 to 0x400. MakeColorSpace hands its caller's mask to
// RunFactory together with this list, while ColorSpaceEntry passes no mask.
constexpr FactoryCandidate<CPDFResource> kColorSpaces[] = {
      CandidateOf<CPDFResource, CPDFDevGrayCS>(0x1),    CandidateOf<CPDFResource, CPDFDevRGBCS>(0x2),
      CandidateOf<CPDFResource, CPDFDevCMYKCS>(0x4),    CandidateOf<CPDFResource, CPDFCalGrayCS>(0x8),
      CandidateOf<CPDFResource, CPDFCalRGBCS>(0x10),    CandidateOf<CPDFResource, CPDFLabCS>(0x20),
      CandidateOf<CPDFResource, CPDFICCBasedCS>(0x40),  CandidateOf<CPDFResource, CPDFSeparationCS>(0x80),
      CandidateOf<CPDFResource, CPDFDeviceNCS>(0x100),  CandidateOf<CPDFResource, CPDFIndexedCS>(0x200),
      CandidateOf<CPDFResource, CPDFPatternCS>(0x400),
};
}  // namespace

CPDFResource* MakeColorSpace(ObjectTable* doc, CPDFObject* value, int32_t mask) {
  return RunFactory<CPDFResource>(doc, value, mask, kColorSpaces);
}

CPDFObject* ColorSpaceEntry(ObjectTable* doc, CPDFObject* value) {
  return FactoryEntry<CPDFResource>(doc, value, kColorSpaces);
}

}  // namespace koyo
