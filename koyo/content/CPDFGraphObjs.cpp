/*
 * Builds, reads and stores page content as a flat list of graphic objects. Read takes each
 * operator from ContentParser through MakeOp and files it either on the list or inside the
 * CPDFTextObject opened by the latest BT. On the way it checks BT and ET pairing and q nesting,
 * and any failure inside Boundary empties the list. UpdateContents writes the list into a memory
 * output and makes that the stream's data, after dropping its old data and filters. Both report
 * failures through Report, which keeps only the first.
 */
#include "koyo/content/CPDFGraphObjs.h"

#include <memory>
#include <new>

#include "koyo/content/ContentParser.h"
#include "koyo/object/Boundary.h"
#include "koyo/object/CPDFException.h"
#include "koyo/object/CPDFNumber.h"
#include "koyo/object/CPDFStream.h"
#include "koyo/object/StrSave.h"

namespace koyo {

namespace {

constexpr const char* kModule = "CPDFGraphObjs";
// The memory output's buffer.
constexpr int32_t kWriteBuffer = 40960;

// Keeps failure in error when one is given and still empty.
void Report(CPDFException* error, const CPDFException& failure) {
  // An error already holding a failure is left alone, so the earliest one survives.
  if (error && error->IsEmpty() && !failure.IsEmpty()) *error = failure;
}

// The graphic object of one operator read from text.
std::unique_ptr<CPDFGraphOp> MakeOp(ContentOp& read) {
  auto op = std::make_unique<CPDFGraphOp>(read.op->kind);
  op->SetOperator(read.op->type);
  for (auto& operand : read.operands) op->AddOperand(std::move(operand));
  switch (read.op->shape) {
    case OperandShape::kQuote:
      op->SetFlag(true);  // written back as one operator, the way it was read
      break;
    case OperandShape::kInlineImage:
      // Only inline images and compatibility sections carry bytes; the image parameters are moved
      // out of read.
      op->SetImageParams(std::move(read.imageParams));
      op->SetBytes(read.bytes);
      break;
    case OperandShape::kCompatibility:
      op->SetBytes(read.bytes);
      break;
    default:
      break;
  }
  return op;
}

// Appends obj to the list or raises.
template <class List>
void Keep(List& list, CPDFGraphObj* obj, const char* method) {
  // Append has already destroyed obj when it fails, so raising here leaks nothing.
  if (!list.Append(obj)) ThrowPDF(kModule, method, CPDFException::kInternal, "TempList::PushBack()");
}

bool IsOp(const ContentOp& op, int32_t kind, int32_t type) { return op.op->kind == kind && op.op->type == type; }

}  // namespace

bool CPDFGraphObjs::Append(CPDFGraphObj* obj) {
  if (!obj) return false;
  if (PushBack(obj)) return true;
  // A failed push still takes ownership: the object is destroyed and false returned.
  delete obj;
  return false;
}

CPDFGraphObjs* CPDFGraphObjs::AddSave() {
  auto* op = new (std::nothrow) CPDFGraphOp(CPDFGraphObj::kPageDescription);
  // Returns the list itself so calls can be chained; null on any failed step.
  return op && op->SetOperator(kOp_q) && Append(op) ? this : nullptr;
}

CPDFGraphObjs* CPDFGraphObjs::AddRestore() {
  auto* op = new (std::nothrow) CPDFGraphOp(CPDFGraphObj::kPageDescription);
  return op && op->SetOperator(kOp_Q) && Append(op) ? this : nullptr;
}

CPDFGraphObjs* CPDFGraphObjs::AddLineWidth(float width) {
  auto op = std::unique_ptr<CPDFGraphOp>(new (std::nothrow) CPDFGraphOp(CPDFGraphObj::kPageDescription));
  if (!op || !op->SetOperator(kOp_w)) return nullptr;
  op->AddOperand(std::make_unique<CPDFNumber>(width));
  return Append(op.release()) ? this : nullptr;
}

CPDFGraphObjs* CPDFGraphObjs::AddStrokeGray(float gray) {
  auto op = std::unique_ptr<CPDFGraphOp>(new (std::nothrow) CPDFGraphOp(CPDFGraphObj::kPageDescription));
  if (!op || !op->SetOperator(kOp_G)) return nullptr;
  op->AddOperand(std::make_unique<CPDFNumber>(gray));
  return Append(op.release()) ? this : nullptr;
}

CPDFTextObject* CPDFGraphObjs::AddTextObject() {
  auto* text = new (std::nothrow) CPDFTextObject;
  // A null text from failed allocation is refused by Append, so null comes back.
  return Append(text) ? text : nullptr;
}

bool CPDFGraphObjs::Read(const char* data, size_t size, CPDFException* error) {
  // The list is emptied first, so a failed read never leaves earlier objects mixed with partial
  // new ones.
  Clear();
  CPDFException failure;
  const bool ok = Boundary(failure, kModule, "Read", [&] {
    ContentParser parser(data, size);
    ContentOp read;
    CPDFTextObject* text = nullptr;
    int32_t depth = 0;
    while (parser.Next(read)) {
      if (IsOp(read, kTextKind, kOp_BT)) {
        if (text) ThrowPDF(kModule, "Read", CPDFException::kInvalidFormat, "invalidtoken: BT");
        // The text object joins the list before the BT itself, which the code below then places
        // inside it as its first operator.
        text = new CPDFTextObject;
        Keep(*this, text, "Read");
      } else if (IsOp(read, kTextKind, kOp_ET) && !text) {
        ThrowPDF(kModule, "Read", CPDFException::kInvalidFormat, "invalidtoken: ET");
      } else if (IsOp(read, kPageDescriptionKind, kOp_q) && ++depth > kMaxSaveDepth) {
        ThrowPDF(kModule, "Read", CPDFException::kInvalidFormat, "limitcheck");
      } else if (IsOp(read, kPageDescriptionKind, kOp_Q) && depth > 0) {
        --depth;
      }
      CPDFGraphObj* obj = MakeOp(read).release();
      // While a text object is open, every operator goes into it, ET included.
      if (text) Keep(*text, obj, "Read");
      else Keep(*this, obj, "Read");
      // ET closes the text object only after being appended to it.
      if (IsOp(read, kTextKind, kOp_ET)) text = nullptr;
    }
    // Text that ends with a BT still open is refused.
    if (text) ThrowPDF(kModule, "Read", CPDFException::kInvalidFormat, "ioerror");
  });
  if (!ok) {
    // Objects appended before the failure are discarded.
    Clear();
    Report(error, failure);
  }
  return ok;
}

void CPDFGraphObjs::Write(StreamSave& out) const { WriteGraphObjs(out, *this); }

bool CPDFGraphObjs::UpdateContents(CPDFStream* stream, CPDFException* error) {
  CPDFException failure;
  StrSave out;
  const bool ok = Boundary(failure, kModule, "UpdateContents", [&] {
    if (!stream) ThrowPDF(kModule, "UpdateContents", CPDFException::kInternal, "");
    // The old data goes whole, so its filters go with it undecoded.
    stream->Clear();
    stream->RemoveValue(nullptr, "Filter");
    stream->RemoveValue(nullptr, "DecodeParms");
    if (!out.Open(kWriteBuffer)) ThrowPDF(kModule, "UpdateContents", CPDFException::kRuntimeLibrary, "");
    Write(out);
    // Write returns nothing, so the output's error state is the only sign of a failed write.
    if (out.Error()) ThrowPDF(kModule, "UpdateContents", CPDFException::kRuntimeLibrary, "");
    stream->SetData(out.Data(), out.Length());
  });
  // The output is closed on both paths, after its data has been handed to the stream.
  out.Close();
  if (!ok) {
    // Clearing again leaves the stream holding no partial data, whichever step failed.
    if (stream) stream->Clear();
    Report(error, failure);
  }
  return ok;
}

}  // namespace koyo
