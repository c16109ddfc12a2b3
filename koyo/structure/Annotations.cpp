/*
 * Rule tables and factories for annotation dictionaries. Each class is registered through
 * KOYO_RULES: the base keys on Type Annot, each subtype on its Subtype name. Each registration can
 * list check tables of entries that must be present with a kind, and realize tables that map an
 * entry key and its kinds to the maker that wraps it. MakeAnnotation and AnnotationEntry both work
 * from the kAnnotations candidate table. When no candidate yields an object, they hand the value
 * to the field factory.
 */
#include "koyo/structure/Annotations.h"

#include <algorithm>
#include <vector>

#include "koyo/structure/Actions.h"
#include "koyo/structure/CPDFDate.h"
#include "koyo/structure/FileSpecs.h"
#include "koyo/structure/Forms.h"
#include "koyo/structure/Navigation.h"
#include "koyo/structure/PageParts.h"
#include "koyo/structure/StructFactory.h"

namespace koyo {

namespace {
// Short names for the object kind bits; tables join them with | when an entry may take more than
// one kind.
constexpr int32_t kNumber = CPDFObject::kNumber;
constexpr int32_t kDict = CPDFObject::kDict;
constexpr int32_t kString = CPDFObject::kString;
constexpr int32_t kArray = CPDFObject::kArray;

// Page, when present, a number; in an FDF document it must be present.
bool PageFits(ObjectTable* doc, const CPDFDict& dict) {
  // In an FDF document Page is mandatory; with a null doc this requirement is skipped and only the
  // kind check below applies.
  if (doc && doc->IsFDF() && !dict.HasKey("Page")) return false;
  return EntryTypeIfPresent(doc, dict, "Page", kNumber);
}
// Rect is the only entry the base annotation rule demands.
constexpr CheckRule kAnnotChecks[] = {{"Rect", kArray}};
// The entries every annotation may carry: T and Contents become text objects, M a date, F and Page
// integers, and AA the additional-actions wrapper.
constexpr EntryRule kAnnotRealize[] = {{"Rect", kArray, MakeAs<CPDFRect>},
                                       {"T", kString, MakeText},
                                       {"M", kString, MakeAs<CPDFDate>},
                                       {"F", kNumber, MakeInt},
                                       {"BS", kDict, MakeAs<CPDFBorderStyle>},
                                       {"AA", kDict, MakeAs<CPDFAddActDict>},
                                       {"AP", kDict, MakeAs<CPDFAppearDict>},
                                       {"Contents", kString, MakeText},
                                       {"Page", kNumber, MakeInt}};
// A and PA go through ActionEntry, so the action factory picks the action class from the
// dictionary's contents.
constexpr EntryRule kLinkRealize[] = {
    {"Dest", kArray, MakeAs<CPDFDestination>}, {"A", kDict, ActionEntry}, {"PA", kDict, ActionEntry}};
constexpr CheckRule kMovieChecks[] = {{"Movie", kDict}};
// Unlike a link's A, a movie annotation's A is wrapped as a movie activation dictionary, not as an
// action.
constexpr EntryRule kMovieRealize[] = {{"Movie", kDict, MakeAs<CPDFMovieDict>}, {"A", kDict, MakeAs<CPDFMovieActiv>}};
constexpr CheckRule kSoundChecks[] = {{"Sound", CPDFObject::kStream}};
constexpr EntryRule kSoundRealize[] = {{"Sound", CPDFObject::kStream, MakeAs<CPDFSound>}};
constexpr CheckRule kFreeTextChecks[] = {{"DA", kString}};
constexpr CheckRule kQuadChecks[] = {{"QuadPoints", kArray}};
constexpr CheckRule kInkChecks[] = {{"InkList", kArray}};
// The file specification may be a string or a dictionary; kString | kDict accepts either.
constexpr CheckRule kFileChecks[] = {{"FS", kString | kDict}};
constexpr EntryRule kFileRealize[] = {{"FS", kString | kDict, MakeAs<CPDFFileSpec>}};
// The normal appearance may be a single stream or a dictionary of them.
constexpr CheckRule kAppearChecks[] = {{"N", CPDFObject::kStream | kDict}};
}  // namespace

// PageFits runs as an extra check on top of the Rect check. Border has typeRequired false, so a
// border style without Type still passes.
KOYO_RULES(CPDFAnnotation, .typeKey = "Type", .typeName = "Annot", .checks = kAnnotChecks, .realize = kAnnotRealize,
           .extra = PageFits)
KOYO_RULES(CPDFTextAnnot, .typeKey = "Subtype", .typeName = "Text")
KOYO_RULES(CPDFLinkAnnot, .typeKey = "Subtype", .typeName = "Link", .realize = kLinkRealize)
KOYO_RULES(CPDFMovieAnnot, .typeKey = "Subtype", .typeName = "Movie", .checks = kMovieChecks, .realize = kMovieRealize)
KOYO_RULES(CPDFSoundAnnot, .typeKey = "Subtype", .typeName = "Sound", .checks = kSoundChecks, .realize = kSoundRealize)
KOYO_RULES(CPDFFreeTextAnnot, .typeKey = "Subtype", .typeName = "FreeText", .checks = kFreeTextChecks)
KOYO_RULES(CPDFStampAnnot, .typeKey = "Subtype", .typeName = "Stamp")
KOYO_RULES(CPDFLineAnnot, .typeKey = "Subtype", .typeName = "Line")
KOYO_RULES(CPDFSquareAnnot, .typeKey = "Subtype", .typeName = "Square")
KOYO_RULES(CPDFCircleAnnot, .typeKey = "Subtype", .typeName = "Circle")
KOYO_RULES(CPDFStrikeOutAnnot, .typeKey = "Subtype", .typeName = "StrikeOut", .checks = kQuadChecks)
KOYO_RULES(CPDFHighlightAnnot, .typeKey = "Subtype", .typeName = "Highlight", .checks = kQuadChecks)
KOYO_RULES(CPDFUnderlineAnnot, .typeKey = "Subtype", .typeName = "Underline", .checks = kQuadChecks)
KOYO_RULES(CPDFInkAnnot, .typeKey = "Subtype", .typeName = "Ink", .checks = kInkChecks)
KOYO_RULES(CPDFFileAttachAnnot, .typeKey = "Subtype", .typeName = "FileAttachment", .checks = kFileChecks,
           .realize = kFileRealize)
KOYO_RULES(CPDFPopupAnnot, .typeKey = "Subtype", .typeName = "Popup")
KOYO_RULES(CPDFBorderStyle, .typeKey = "Type", .typeName = "Border", .typeRequired = false)
KOYO_RULES(CPDFAppearDict, .checks = kAppearChecks)

bool CPDFAnnotation::Create(ObjectTable* doc) { return DocDict::Create(doc) && SetType() && Set_Rect(new CPDFRect); }

// Relies on Create(doc) having stored a fresh CPDFRect under Rect, which is then overwritten in
// place with rect's numbers.
bool CPDFAnnotation::Create(ObjectTable* doc, const CPDFRect& rect) {
  // A failed base creation leaves Rect unset, so rect is never written.
  if (!Create(doc)) return false;
  *Get_Rect() = rect;
  return true;
}

// Walks the Parent chain from this annotation, stopping after kMaxDepth links.
CPDFObject* CPDFAnnotation::GetInherited(const char* key, CPDFObjRef* ref) const {
  return FindInParents(GetDoc(), *this, key, ref, kMaxDepth);
}

namespace {
// One candidate per subtype, each paired with the mask bit the header lists. For example, a mask
// of 0x2 | 0x4 lets only Link and Movie be tried.
constexpr FactoryCandidate<CPDFAnnotation> kAnnotations[] = {
    CandidateOf<CPDFAnnotation, CPDFTextAnnot>(0x1),         CandidateOf<CPDFAnnotation, CPDFLinkAnnot>(0x2),
    CandidateOf<CPDFAnnotation, CPDFMovieAnnot>(0x4),        CandidateOf<CPDFAnnotation, CPDFSoundAnnot>(0x8),
    CandidateOf<CPDFAnnotation, CPDFFreeTextAnnot>(0x10),    CandidateOf<CPDFAnnotation, CPDFStampAnnot>(0x20),
    CandidateOf<CPDFAnnotation, CPDFLineAnnot>(0x40),        CandidateOf<CPDFAnnotation, CPDFSquareAnnot>(0x80),
    CandidateOf<CPDFAnnotation, CPDFCircleAnnot>(0x100),     CandidateOf<CPDFAnnotation, CPDFStrikeOutAnnot>(0x200),
    CandidateOf<CPDFAnnotation, CPDFHighlightAnnot>(0x400),  CandidateOf<CPDFAnnotation, CPDFUnderlineAnnot>(0x800),
    CandidateOf<CPDFAnnotation, CPDFInkAnnot>(0x1000),       CandidateOf<CPDFAnnotation, CPDFFileAttachAnnot>(0x2000),
    CandidateOf<CPDFAnnotation, CPDFPopupAnnot>(0x4000)};

// Adapts MakeField to the fallback signature. A mask of -1 has every bit set, so no field kind is
// excluded.
CPDFAnnotation* FieldAfter(ObjectTable* doc, CPDFObject* value) { return MakeField(doc, value, -1); }
}  // namespace

CPDFAnnotation* MakeAnnotation(ObjectTable* doc, CPDFObject* value, int32_t mask) {
  return RunFactory<CPDFAnnotation>(doc, value, mask, kAnnotations, FieldAfter);
}

CPDFObject* AnnotationEntry(ObjectTable* doc, CPDFObject* value) {
  // A value that no subtype candidate takes is offered to the field factory instead.
  if (CPDFObject* made = FactoryEntry<CPDFAnnotation>(doc, value, kAnnotations)) return made;
  return FieldEntry(doc, value);
}

}  // namespace koyo
