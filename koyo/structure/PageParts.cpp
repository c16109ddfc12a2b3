/*
 * Gives the rules for what a page carries beside its boxes and resources. Each KOYO_RULES line
 * joins a class to the key and name its type is known by, to a check table of entries and the
 * kinds they are checked for, to a realize table of entries made by the named function, or to an
 * after step. Transitions are known by their S name, the plain one by Type Trans, and the table
 * below lets one factory choose among them.
 */
#include "koyo/structure/PageParts.h"

#include "koyo/structure/ColorSpaces.h"
#include "koyo/structure/FileSpecs.h"
#include "koyo/structure/StructFactory.h"
#include "koyo/structure/XObjects.h"

namespace koyo {

namespace {
constexpr int32_t kNumber = CPDFObject::kNumber;
constexpr int32_t kDict = CPDFObject::kDict;
constexpr int32_t kString = CPDFObject::kString;

// BitsPerComponent is checked as a number, but unlike Width and Height it is not made an integer.
constexpr CheckRule kThumbChecks[] = {{"Width", kNumber}, {"Height", kNumber}, {"BitsPerComponent", kNumber}};
constexpr EntryRule kThumbRealize[] = {{"Width", kNumber, MakeInt}, {"Height", kNumber, MakeInt}};
// PieceInfo's after step: each dictionary value of the PieceInfo dictionary is realized as one
// application's data.
void RealizeAppData(ObjectTable* doc, CPDFDict& dict) {
  RealizeValues(doc, dict, kDict, MakeAs<CPDFAppDataDict>);
}
// DeviceColorant may be a name or a string; of these entries only ColorSpace is realized, through
// the colour space entry.
constexpr CheckRule kSepInfoChecks[] = {{"DeviceColorant", CPDFObject::kName | kString},
                                        {"Pages", CPDFObject::kArray}};
constexpr EntryRule kSepInfoRealize[] = {{"ColorSpace", CPDFObject::kArray, ColorSpaceEntry}};
constexpr CheckRule kSoundChecks[] = {{"R", kNumber}};
constexpr EntryRule kSoundRealize[] = {{"C", kNumber, MakeInt}, {"B", kNumber, MakeInt}};
// F is a file specification given as a string or a dictionary; a stream Poster is realized as an
// image XObject.
constexpr CheckRule kMovieChecks[] = {{"F", kString | kDict}};
constexpr EntryRule kMovieRealize[] = {{"F", kString | kDict, MakeAs<CPDFFileSpec>},
                                       {"Rotate", kNumber, MakeInt},
                                       {"Poster", CPDFObject::kStream, MakeAs<CPDFImageXObj>}};
// With kEachElement each entry is one number, or an array whose numbers are made integers element
// by element.
constexpr EntryRule kActivRealize[] = {{"Start", kNumber | kEachElement, MakeInt},
                                       {"Duration", kNumber | kEachElement, MakeInt},
                                       {"FWScale", kNumber | kEachElement, MakeInt}};
}  // namespace

KOYO_RULES(CPDFThumbnail, .checks = kThumbChecks, .realize = kThumbRealize)
KOYO_RULES(CPDFTransition, .typeKey = "Type", .typeName = "Trans")
KOYO_RULES(CPDFSplitTrans, .typeKey = "S", .typeName = "Split")
KOYO_RULES(CPDFBlindsTrans, .typeKey = "S", .typeName = "Blinds")
KOYO_RULES(CPDFBoxTrans, .typeKey = "S", .typeName = "Box")
KOYO_RULES(CPDFWipeTrans, .typeKey = "S", .typeName = "Wipe")
KOYO_RULES(CPDFDissolveTrans, .typeKey = "S", .typeName = "Dissolve")
KOYO_RULES(CPDFGlitterTrans, .typeKey = "S", .typeName = "Glitter")
KOYO_RULES(CPDFReplaceTrans, .typeKey = "S", .typeName = "R")
KOYO_RULES(CPDFAppDataDict)
KOYO_RULES(CPDFPieceInfoDict, .after = RealizeAppData)
KOYO_RULES(CPDFSepInfoDict, .checks = kSepInfoChecks, .realize = kSepInfoRealize)
KOYO_RULES(CPDFSound, .typeKey = "Type", .typeName = "Sound", .checks = kSoundChecks, .realize = kSoundRealize)
KOYO_RULES(CPDFMovieDict, .checks = kMovieChecks, .realize = kMovieRealize)
KOYO_RULES(CPDFMovieActiv, .realize = kActivRealize)

namespace {
// One candidate per transition class, each with its own bit; the plain CPDFTransition, known only
// by Type Trans, comes last with 0x80.
constexpr FactoryCandidate<CPDFTransition> kTransitions[] = {
    CandidateOf<CPDFTransition, CPDFSplitTrans>(0x1),    CandidateOf<CPDFTransition, CPDFBlindsTrans>(0x2),
    CandidateOf<CPDFTransition, CPDFBoxTrans>(0x4),      CandidateOf<CPDFTransition, CPDFWipeTrans>(0x8),
    CandidateOf<CPDFTransition, CPDFDissolveTrans>(0x10), CandidateOf<CPDFTransition, CPDFGlitterTrans>(0x20),
    CandidateOf<CPDFTransition, CPDFReplaceTrans>(0x40), CandidateOf<CPDFTransition, CPDFTransition>(0x80)};
}  // namespace

// RunFactory reads the mask against the candidates' bits, from 0x1 for Split to 0x80 for the plain
// transition.
CPDFTransition* MakeTransition(ObjectTable* doc, CPDFObject* value, int32_t mask) {
  return RunFactory<CPDFTransition>(doc, value, mask, kTransitions);
}
// The realize-table form: the whole candidate table with no mask of its own.
CPDFObject* TransitionEntry(ObjectTable* doc, CPDFObject* value) {
  return FactoryEntry<CPDFTransition>(doc, value, kTransitions);
}

}  // namespace koyo
