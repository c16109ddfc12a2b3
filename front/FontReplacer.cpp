/*
 * Builds a new font for the name and encoding and reads back the Encoding name it chose. A dry run
 * deletes the font there. Otherwise the font is registered under the old reference and that object
 * is updated; any failure throws a DriverFailure carrying the document's record.
 */
#include "front/FontReplacer.h"

#include "front/DriverFailure.h"
#include "koyo/document/CPDFDoc.h"
#include "koyo/font/SystemFont.h"
#include "koyo/object/CPDFName.h"
#include "koyo/object/CPDFObjRef.h"

namespace kanafix {

using koyo::CPDFObject;

std::string FontReplacer::Replace(const koyo::CPDFObjRef& ref, const std::string& baseFont,
                                  const std::string& encoding) {
  koyo::CPDFFont* replacement = koyo::CreateSystemFont(doc_, baseFont.c_str(), encoding.c_str());
  if (!replacement) ThrowDriverFailure(&doc_->GetError(), "cannot create PDF Font: %s", baseFont.c_str());
  std::string newEncoding;
  CPDFObject* enc = replacement->GetValue(doc_, "Encoding");
  // An Encoding that is absent or not a name leaves the result empty.
  if (enc && enc->IsType(CPDFObject::kName)) newEncoding = static_cast<koyo::CPDFName*>(enc)->c_str();
  if (dryRun_) {
    delete replacement;
    return newEncoding;
  }
  koyo::CPDFObjRef target = ref;
  // target is both the requested reference and the result, so the new font takes the old font's
  // number.
  if (!doc_->RegistObj(replacement, &target, &target)) {
    // The font is deleted before the throw, since ThrowDriverFailure never returns.
    delete replacement;
    ThrowDriverFailure(&doc_->GetError(), "cannot regist PDF Font: %s", baseFont.c_str());
  }
  if (!doc_->UpdateObj(target)) ThrowDriverFailure(&doc_->GetError(), "cannot update PDF Font: %s", baseFont.c_str());
  return newEncoding;
}

}  // namespace kanafix
