/*
 * Declares the realization rules for the structures of an FDF dictionary: fields, named page
 * references, templates, pages and icon fits. Fields recurse through Kids into more fields.
 * Templates point to a named page reference and to a list of fields, and pages hold templates, so
 * realizing one pages object walks down the whole chain. Each KOYO_RULES line joins a class to its
 * check and realize tables, plus an extra check or an after step where the tables cannot express
 * the rule.
 */
#include "koyo/structure/FDFParts.h"

#include "koyo/structure/Actions.h"
#include "koyo/structure/Annotations.h"
#include "koyo/structure/FileSpecs.h"

namespace koyo {

namespace {
constexpr int32_t kNumber = CPDFObject::kNumber;
constexpr int32_t kDict = CPDFObject::kDict;
constexpr int32_t kString = CPDFObject::kString;

// The entry itself is not what gets realized: with kEachValue, every value inside the N, R and D
// dictionaries becomes a CFDFNamedPageRefDict.
constexpr EntryRule kRefValues[] = {{"N", kDict | kEachValue, MakeAs<CFDFNamedPageRefDict>},
                                    {"R", kDict | kEachValue, MakeAs<CFDFNamedPageRefDict>},
                                    {"D", kDict | kEachValue, MakeAs<CFDFNamedPageRefDict>}};
// The APRef appearances: in each of N, R and D every value a named page
// reference.
void RealizeAppearanceRefs(ObjectTable* doc, CPDFDict& field) {
  // When APRef is absent or is not a dictionary, the cast gives null and the step does nothing.
  if (auto* refs = dynamic_cast<CPDFDict*>(field.GetValue(doc, "APRef"))) RealizeEntries(doc, *refs, kRefValues);
}

// Kids realize the field tree below: a kid that leads back to a field whose
// realization is under way fails, and so does a tree deeper than the bound.
constexpr CheckRule kFieldChecks[] = {{"T", kString}};
constexpr EntryRule kFieldRealize[] = {{"Kids", kDict | kEachElement, MakeAs<CFDFField>},
                                       {"Ff", kNumber, MakeInt},
                                       {"SetFf", kNumber, MakeInt},
                                       {"ClrFf", kNumber, MakeInt},
                                       {"F", kNumber, MakeInt},
                                       {"SetF", kNumber, MakeInt},
                                       {"ClrF", kNumber, MakeInt},
                                       {"AP", kDict, MakeAs<CPDFAppearDict>},
                                       {"A", kDict, ActionEntry},
                                       {"AA", kDict, MakeAs<CPDFAddActDict>},
                                       {"APRef", kDict, MakeAs<CPDFAppearDict>},
                                       {"IF", kDict, MakeAs<CFDFIconFitDict>}};
constexpr CheckRule kNamedRefChecks[] = {{"Name", kString}};
// F may be a string or a dictionary, and both forms are handed to CPDFFileSpec.
constexpr EntryRule kNamedRefRealize[] = {{"F", kString | kDict, MakeAs<CPDFFileSpec>}};
constexpr CheckRule kTemplateChecks[] = {{"TRef", kDict}};
constexpr EntryRule kTemplateRealize[] = {{"TRef", kDict, MakeAs<CFDFNamedPageRefDict>},
                                          {"Fields", kDict | kEachElement, MakeAs<CFDFField>}};
// Serves as the extra check of CFDFPagesObj, where Info is tested only against the dictionary kind
// through EntryTypeIfPresent.
bool InfoFits(ObjectTable* doc, const CPDFDict& dict) { return EntryTypeIfPresent(doc, dict, "Info", kDict); }
constexpr CheckRule kPagesChecks[] = {{"Templates", CPDFObject::kArray}};
constexpr EntryRule kPagesRealize[] = {{"Templates", kDict | kEachElement, MakeAs<CFDFTemplateDict>}};
constexpr CheckRule kIconFitChecks[] = {{"SW", CPDFObject::kName}, {"S", CPDFObject::kName}, {"A", CPDFObject::kArray}};
}  // namespace

// The table realizes APRef as an appearance dictionary, and the after step RealizeAppearanceRefs
// then goes into its N, R and D values.
KOYO_RULES(CFDFField, .checks = kFieldChecks, .realize = kFieldRealize, .after = RealizeAppearanceRefs)
KOYO_RULES(CFDFNamedPageRefDict, .checks = kNamedRefChecks, .realize = kNamedRefRealize)
KOYO_RULES(CFDFTemplateDict, .checks = kTemplateChecks, .realize = kTemplateRealize)
KOYO_RULES(CFDFPagesObj, .checks = kPagesChecks, .realize = kPagesRealize, .extra = InfoFits)
KOYO_RULES(CFDFIconFitDict, .checks = kIconFitChecks)

}  // namespace koyo
