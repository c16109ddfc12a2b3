// A page: a leaf of the page tree with its boxes, resources, contents and
// annotations. MediaBox and Resources may be inherited from the nodes above.
#pragma once
#include "koyo/object/CPDFArray.h"
#include "koyo/object/CPDFDict.h"
#include "koyo/object/CPDFStream.h"
#include "koyo/structure/CPDFDocStruct.h"
#include "koyo/structure/CPDFPages.h"
#include "koyo/structure/CPDFRect.h"
#include "koyo/structure/CPDFResDict.h"
#include "koyo/structure/StructAccess.h"

namespace koyo {

class CPDFPage : public CPDFDocStruct, public CPDFDict {
public:
  // Longest Parent chain GetInherited follows; a chain that loops ends as
  // soon as it comes back to a dictionary already seen.
  static constexpr int32_t kMaxDepth = CPDFPages::kMaxDepth;

  CPDFPage() = default;
  ~CPDFPage() override = default;

  KOYO_STATIC_NAME(Name_Page, "Page")
  KOYO_STATIC_NAME(Name_Template, "Template")

  // Type Page with a dictionary Parent (and B, when present, an array), or
  // Type Template.
  static bool Verify(ObjectTable* doc, CPDFObject* value);
  // Realizes MediaBox and Resources, and unless the minimal option is set
  // also CropBox, Rotate, Dur, LastModified and the other boxes.
  bool Realize(ObjectTable* doc, CPDFObject* value) noexcept;

  // The page's own MediaBox or Resources, else the nearest ancestor's; ref
  // receives the reference of the entry found when it is indirect. Null when
  // none is found or the value found is not realized as the wrapper class.
  CPDFRect* Get_MediaBox(CPDFObjRef* ref = nullptr) const;
  CPDFResDict* Get_Resources(CPDFObjRef* ref = nullptr) const;
  KOYO_SET(CPDFResDict, Resources)
  KOYO_GET(CPDFPages, Parent)
  KOYO_GET_SET(CPDFObject, Contents)
  KOYO_GET_SET(CPDFArray, Annots)

  // key's value in the nearest ancestor that has it, or null. Parent links are
  // followed through any dictionary, realized or not.
  CPDFObject* GetInherited(const char* key, CPDFObjRef* ref = nullptr) const;
  // Gives the page its own copies of an inherited MediaBox and Resources (an
  // indirect one as a new indirect object). False when one is found nowhere
  // or cannot be copied or stored.
  bool Uninherit();

  // The page's whole content, decoded, as stream's data (stream's Filter and
  // DecodeParms go, the data described is plain): each stream of a Contents
  // array followed by one space, a single stream's bytes as they are, nothing
  // when Contents is absent. A stream that fails to decode adds nothing and the
  // others are still read; the first such failure is then reported. False (the
  // failure in the document's error record) for that, for a Contents element
  // that is no stream and for Contents of another kind. A stream that decoded
  // despite damage is kept, true, the damage in the record.
  bool ReadContents(CPDFStream& stream);
  // Makes a copy of stream the page's only content: a single content stream is
  // refilled in place, an array is emptied and gets one new indirect stream,
  // an absent Contents becomes a new indirect stream. The Contents object, when
  // indirect, is marked changed; the streams an emptied array named stay in the
  // document (another page may share them). A Contents held directly in the
  // page changes the page, which the caller marks changed as for the setters.
  // False, the failure in the document's error record, for Contents of another
  // kind or a step that fails.
  bool WriteContents(const CPDFStream& stream);

private:
  CPDFObject* OwnOrInherited(const char* key, CPDFObjRef* ref) const;
};

}  // namespace koyo
