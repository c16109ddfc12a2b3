/*
 * Declares, as constant tables, how each action dictionary is checked and realized. Each
 * KOYO_RULES row gives a class the key and name that identify it, CheckRule rows saying which
 * kinds an entry may have, and EntryRule rows naming the function that turns an entry into an
 * object. kActions lists the fifteen action subtypes, each with its own bit. MakeAction passes a
 * value, a mask and that list to RunFactory, and ActionEntry is the realize function used wherever
 * an entry holds an action, such as Next and the additional-actions entries.
 */
#include "koyo/structure/Actions.h"

#include "koyo/structure/FileSpecs.h"
#include "koyo/structure/Navigation.h"
#include "koyo/structure/PageParts.h"
#include "koyo/structure/StructFactory.h"

namespace koyo {

namespace {
constexpr int32_t kDict = CPDFObject::kDict;
constexpr int32_t kString = CPDFObject::kString;
// A file specification may be either a string or a dictionary, so every F rule accepts both kinds.
constexpr int32_t kFileSpecKinds = kString | kDict;

// Next: one action, or an array of actions element by element. A chain that
// comes back to an action whose realization is under way fails.
constexpr EntryRule kActionRealize[] = {{"Next", kDict | kEachElement, ActionEntry}};
constexpr EntryRule kFileSpec = {"F", kFileSpecKinds, MakeAs<CPDFFileSpec>};
constexpr EntryRule kDest = {"D", CPDFObject::kArray, MakeAs<CPDFDestination>};
constexpr EntryRule kFlags = {"Flags", CPDFObject::kNumber, MakeInt};

// GoTo and GoToR check that D is an array and then realize it as a destination.
constexpr CheckRule kGoToChecks[] = {{"D", CPDFObject::kArray}};
constexpr EntryRule kGoToRealize[] = {kDest};
constexpr CheckRule kGoToRChecks[] = {{"D", CPDFObject::kArray}, {"F", kFileSpecKinds}};
constexpr EntryRule kGoToRRealize[] = {kDest, kFileSpec};
constexpr EntryRule kLaunchRealize[] = {kFileSpec, {"Win", kDict, MakeAs<CPDFWinLaunch>}};
// D of a thread action may be a dictionary, a string or a number.
constexpr CheckRule kThreadChecks[] = {{"D", kDict | kString | CPDFObject::kNumber}};
constexpr EntryRule kFileOnly[] = {kFileSpec};
constexpr CheckRule kURIChecks[] = {{"URI", kString}};
constexpr CheckRule kSoundChecks[] = {{"Sound", CPDFObject::kStream}};
constexpr EntryRule kSoundRealize[] = {{"Sound", CPDFObject::kStream, MakeAs<CPDFSound>}};
constexpr EntryRule kMovieRealize[] = {{"T", kString, MakeText}};
constexpr CheckRule kTargetChecks[] = {{"T", kString}};
constexpr CheckRule kNamedChecks[] = {{"N", CPDFObject::kName}};
constexpr CheckRule kFileChecks[] = {{"F", kFileSpecKinds}};
constexpr EntryRule kSubmitRealize[] = {kFileSpec, kFlags};
constexpr EntryRule kResetRealize[] = {kFlags};
constexpr CheckRule kJavaScriptChecks[] = {{"JS", kString | CPDFObject::kStream}};
}  // namespace

// The base action is identified by Type, which may be absent, while each subtype below is
// identified by its S name.
KOYO_RULES(CPDFAction, .typeKey = "Type", .typeName = "Action", .typeRequired = false, .realize = kActionRealize)
KOYO_RULES(CPDFGoToAct, .typeKey = "S", .typeName = "GoTo", .checks = kGoToChecks, .realize = kGoToRealize)
KOYO_RULES(CPDFGoToRAct, .typeKey = "S", .typeName = "GoToR", .checks = kGoToRChecks, .realize = kGoToRRealize)
KOYO_RULES(CPDFLaunchAct, .typeKey = "S", .typeName = "Launch", .realize = kLaunchRealize)
KOYO_RULES(CPDFThreadAct, .typeKey = "S", .typeName = "Thread", .checks = kThreadChecks, .realize = kFileOnly)
KOYO_RULES(CPDFURIAct, .typeKey = "S", .typeName = "URI", .checks = kURIChecks)
KOYO_RULES(CPDFSoundAct, .typeKey = "S", .typeName = "Sound", .checks = kSoundChecks, .realize = kSoundRealize)
KOYO_RULES(CPDFMovieAct, .typeKey = "S", .typeName = "Movie", .realize = kMovieRealize)
KOYO_RULES(CPDFSetStateAct, .typeKey = "S", .typeName = "SetState", .checks = kTargetChecks)
KOYO_RULES(CPDFHideAct, .typeKey = "S", .typeName = "Hide", .checks = kTargetChecks)
KOYO_RULES(CPDFNamedAct, .typeKey = "S", .typeName = "Named", .checks = kNamedChecks)
KOYO_RULES(CPDFNOPAct, .typeKey = "S", .typeName = "NOP")
KOYO_RULES(CPDFSubmitFormAct, .typeKey = "S", .typeName = "SubmitForm", .checks = kFileChecks,
           .realize = kSubmitRealize)
KOYO_RULES(CPDFResetFormAct, .typeKey = "S", .typeName = "ResetForm", .realize = kResetRealize)
KOYO_RULES(CPDFImportDataAct, .typeKey = "S", .typeName = "ImportData", .checks = kFileChecks, .realize = kFileOnly)
KOYO_RULES(CPDFJavaScriptAct, .typeKey = "S", .typeName = "JavaScript", .checks = kJavaScriptChecks)

namespace {
// C appears twice: the second row finds it realized and leaves it.
constexpr EntryRule kAddActRealize[] = {
    {"E", kDict, ActionEntry},  {"X", kDict, ActionEntry},  {"D", kDict, ActionEntry},  {"U", kDict, ActionEntry},
    {"O", kDict, ActionEntry},  {"C", kDict, ActionEntry},  {"F", kDict, ActionEntry},  {"V", kDict, ActionEntry},
    {"K", kDict, ActionEntry},  {"C", kDict, ActionEntry},  {"FP", kDict, ActionEntry}, {"PP", kDict, ActionEntry},
    {"NP", kDict, ActionEntry}, {"LP", kDict, ActionEntry}};

// The bits run from 0x1 to 0x4000, one distinct bit for each of the fifteen candidates, so they
// can be ORed into a mask.
constexpr FactoryCandidate<CPDFAction> kActions[] = {
    CandidateOf<CPDFAction, CPDFGoToAct>(0x1),          CandidateOf<CPDFAction, CPDFGoToRAct>(0x2),
    CandidateOf<CPDFAction, CPDFLaunchAct>(0x4),        CandidateOf<CPDFAction, CPDFThreadAct>(0x8),
    CandidateOf<CPDFAction, CPDFURIAct>(0x10),          CandidateOf<CPDFAction, CPDFSoundAct>(0x20),
    CandidateOf<CPDFAction, CPDFMovieAct>(0x40),        CandidateOf<CPDFAction, CPDFSetStateAct>(0x80),
    CandidateOf<CPDFAction, CPDFHideAct>(0x100),        CandidateOf<CPDFAction, CPDFNamedAct>(0x200),
    CandidateOf<CPDFAction, CPDFNOPAct>(0x400),         CandidateOf<CPDFAction, CPDFSubmitFormAct>(0x800),
    CandidateOf<CPDFAction, CPDFResetFormAct>(0x1000),  CandidateOf<CPDFAction, CPDFImportDataAct>(0x2000),
    CandidateOf<CPDFAction, CPDFJavaScriptAct>(0x4000)};
}  // namespace

// The additional-actions dictionary has no type key or checks; each listed entry that is a
// dictionary is realized as an action.
KOYO_RULES(CPDFAddActDict, .realize = kAddActRealize)

CPDFAction* MakeAction(ObjectTable* doc, CPDFObject* value, int32_t mask) {
  // The mask is passed to RunFactory together with the full candidate list.
  return RunFactory<CPDFAction>(doc, value, mask, kActions);
}
// Has the shape of the EntryRule functions, so it can be named directly in realize tables; it uses
// all of kActions with no mask.
CPDFObject* ActionEntry(ObjectTable* doc, CPDFObject* value) { return FactoryEntry<CPDFAction>(doc, value, kActions); }

}  // namespace koyo
