// Reading a linearized file's own parts on open: the parameter dictionary,
// which is the first object of the file, and the primary hint stream its H
// entry points at. Both are read as they stand at their offsets (decrypted
// when the file is encrypted) and kept by the document; the objects of the
// same numbers are still loaded through the cross-reference sections.
#include <cstring>
#include <memory>

#include "koyo/document/CPDFDoc.h"
#include "koyo/document/CPDFHintStream.h"
#include "koyo/document/CPDFLineaParams.h"
#include "koyo/object/CPDFArray.h"
#include "koyo/object/FileLoad.h"
#include "koyo/object/NumberText.h"
#include "koyo/object/ObjectKey.h"
#include "koyo/object/ObjectReader.h"

namespace koyo {

namespace {
constexpr const char* kDoc = "CPDFDoc";
[[noreturn]] void Fail(const char* method, int32_t type, const char* factor) { ThrowPDF(kDoc, method, type, factor); }
}  // namespace

std::unique_ptr<CPDFObject> CPDFDoc::ReadObjectAt(int64_t offset) {
  StreamLoad& in = *input_;
  if (offset < 0 || in.Seek(offset) != 0) Fail("Open", CPDFException::kInvalidFormat, "ioerror");
  // The object's header: its number, its generation and the keyword, which
  // is not looked at (the header and comment lines before the first object
  // are skipped by the token reader).
  char number[StreamLoad::kTokenSize];
  char generation[StreamLoad::kTokenSize];
  char keyword[StreamLoad::kTokenSize];
  if (!in.GetToken(number, sizeof number) || !in.GetToken(generation, sizeof generation) ||
      !in.GetToken(keyword, sizeof keyword)) {
    Fail("LoadObj", CPDFException::kInvalidFormat, "ioerror");
  }
  const CPDFObjRef ref(TextToLong32(number), TextToLong32(generation));
  ObjectKey key;
  std::unique_ptr<CPDFObject> obj = ReadObject(this, in, ref.IsValid() ? KeyFor(ref, key) : nullptr);
  if (!obj) {
    char token[StreamLoad::kTokenSize];
    if (in.GetToken(token, sizeof token)) {
      ThrowPDFFormat(kDoc, "Open", CPDFException::kInvalidFormat, "invalidtoken: %s", token);
    }
    Fail("Open", CPDFException::kInvalidFormat, "ioerror");
  }
  return obj;
}

void CPDFDoc::ReadLinearization() {
  lineaParams_.reset();
  hintStream_.reset();
  std::unique_ptr<CPDFObject> first = ReadObjectAt(0);
  if (first->GetType() == CPDFObject::kDict && CPDFLineaParams::Verify(this, first.get())) {
    auto params = std::make_unique<CPDFLineaParams>();
    if (!params->Realize(this, first.get())) Fail("Open", CPDFException::kInternal, "");
    lineaParams_ = std::move(params);
  }
  CPDFArray* hints = lineaParams_ ? lineaParams_->Get_Hints() : nullptr;
  if (!hints) Fail("Open", CPDFException::kInternal, "CPDFLineaParams::Get_Hints()");
  if (hints->Count() < 2 || !hints->GetObj(this, 0) || !hints->GetObj(this, 1)) {
    Fail("Open", CPDFException::kInternal, "CPDFArray::GetObj()");
  }
  std::unique_ptr<CPDFObject> hint = ReadObjectAt(lineaParams_->HintValue(0));
  if (hint->GetType() == CPDFObject::kStream && CPDFHintStream::Verify(this, hint.get())) {
    auto stream = std::make_unique<CPDFHintStream>();
    if (!stream->Realize(this, hint.get())) Fail("Open", CPDFException::kInternal, "");
    hintStream_ = std::move(stream);
  }
}

void CPDFDoc::ProbeLinearization() {
  if (!GetTrailer() || !GetTrailer()->IsFromStream() || !input_) return;
  try {
    ReadLinearization();
  } catch (const CPDFException&) {
    // Not a linearized file, or one whose parts cannot be read: read as any other.
  }
  if (lineaParams_ && lineaParams_->Get_L() && lineaParams_->Get_L()->GetInt() == input_->Size()) {
    linearized_ = 1;
    return;
  }
  lineaParams_.reset();
  hintStream_.reset();
}

}  // namespace koyo
