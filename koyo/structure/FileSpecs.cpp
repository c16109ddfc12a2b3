/*
 * Realization rules for file specifications and the files they embed. A FileSpec is recognised by
 * its Type entry, and its after step walks EF and RF into embedded file streams. Each embedded
 * file in turn realizes its Params, whose dates and size are realized in place.
 */
#include "koyo/structure/FileSpecs.h"

#include "koyo/structure/CPDFDate.h"

namespace koyo {

namespace {
constexpr int32_t kStream = CPDFObject::kStream;
constexpr int32_t kDict = CPDFObject::kDict;

// Inside EF: the embedded file of each platform key.
constexpr EntryRule kEmbedded[] = {{"F", kStream, MakeAs<CPDFEmbedFile>},
                                   {"Mac", kStream, MakeAs<CPDFEmbedFile>},
                                   {"DOS", kStream, MakeAs<CPDFEmbedFile>},
                                   {"Unix", kStream, MakeAs<CPDFEmbedFile>}};
// Inside RF: arrays of embedded files, element by element.
constexpr EntryRule kRelated[] = {{"F", kStream | kEachElement, MakeAs<CPDFEmbedFile>},
                                  {"Mac", kStream | kEachElement, MakeAs<CPDFEmbedFile>},
                                  {"DOS", kStream | kEachElement, MakeAs<CPDFEmbedFile>},
                                  {"Unix", kStream | kEachElement, MakeAs<CPDFEmbedFile>}};
void RealizeEmbedded(ObjectTable* doc, CPDFDict& spec) {
  // EF maps each platform key to a single stream, while RF maps it to an array of streams, which
  // is why the two tables differ only by kEachElement.
  if (auto* ef = dynamic_cast<CPDFDict*>(spec.GetValue(doc, "EF"))) RealizeEntries(doc, *ef, kEmbedded);
  if (auto* rf = dynamic_cast<CPDFDict*>(spec.GetValue(doc, "RF"))) RealizeEntries(doc, *rf, kRelated);
}
constexpr EntryRule kEmbedFileRealize[] = {{"Params", kDict, MakeAs<CPDFEmbedFileParams>}};
// ModDate and CreationDate are strings turned into CPDFDate structures, and Size becomes an
// integer.
constexpr EntryRule kParamsRealize[] = {{"Mac", kDict, MakeAs<CPDFMacFileInfo>},
                                        {"ModDate", CPDFObject::kString, MakeAs<CPDFDate>},
                                        {"CreationDate", CPDFObject::kString, MakeAs<CPDFDate>},
                                        {"Size", CPDFObject::kNumber, MakeInt}};
}  // namespace

KOYO_RULES(CPDFFileSpec, .typeKey = "Type", .typeName = "FileSpec", .after = RealizeEmbedded)
KOYO_RULES(CPDFEmbedFile, .typeKey = "Type", .typeName = "EmbeddedFile",
           .realize = kEmbedFileRealize)
KOYO_RULES(CPDFEmbedFileParams, .realize = kParamsRealize)
KOYO_RULES(CPDFMacFileInfo)
KOYO_RULES(CPDFWinLaunch)

}  // namespace koyo
