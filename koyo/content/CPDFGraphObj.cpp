/*
 * Turns graphic objects back into content stream text. A CPDFGraphOp holds the table entry that
 * SetOperator chose, plus its operands, a flag, raw bytes and image parameters. Write picks a
 * layout from the entry's operand shape and sends each operand through WriteValue, which keeps
 * dictionaries and arrays on one line and routes numbers through WriteNumber. A CPDFTextObject
 * owns a list of operators that its Add methods fill one at a time through AddText. It writes them
 * with WriteGraphObjs, the same joiner the page-level list uses.
 */
#include "koyo/content/CPDFGraphObj.h"

#include <cmath>
#include <new>

#include "koyo/object/CPDFArray.h"
#include "koyo/object/CPDFName.h"
#include "koyo/object/CPDFNumber.h"
#include "koyo/object/CPDFString.h"
#include "koyo/object/NumberText.h"
#include "koyo/object/ObjectWriter.h"
#include "koyo/object/StreamSave.h"

namespace koyo {

namespace {

// Any kind other than kTextOperator gets the page-description name; the text object constructor
// passes its own name instead.
const char* KindNameOf(int32_t kind) {
  return kind == CPDFGraphObj::kTextOperator ? "Text Operator" : "Page-Description Operator";
}

// A number as content text: an integral value as an integer (the integer
// read, when the float only rounds it), any other value in the real format.
// Written this way, what is read back writes the same text again, however
// far out of range the number was.
void WriteNumber(StreamSave& out, const CPDFNumber& number) {
  const double value = number.GetReal();
  char text[64];
  // Integral only when finite, without a fraction and below 2^31 in magnitude: 3.0 qualifies,
  // while 3.5, NaN and 3e9 go to FormatReal.
  const bool integral = std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 2147483648.0;
  if (integral) {
    const int64_t whole = static_cast<int64_t>(value);
    const int64_t read = number.GetInt();
    // When the integer the number holds is within one of the float's whole value, the integer
    // wins: with GetReal 16777216.0 and GetInt 16777217 the text is 16777217. When they are
    // farther apart, the whole value is written.
    FormatInteger(read - whole <= 1 && whole - read <= 1 ? read : whole, text, sizeof text);
  } else {
    FormatReal(value, text, sizeof text);
  }
  out.WriteString(text);
}

// An operand in object syntax; dictionaries (marked-content properties,
// image parameters) stay on one line, as everything in content text does.
void WriteValue(StreamSave& out, const CPDFAtom* value) {
  // Both the generic and the container casts are taken, and a value is written as a container only
  // when IsType agrees with the cast.
  auto* object = dynamic_cast<const CPDFObject*>(value);
  auto* dict = dynamic_cast<const CPDFDict*>(value);
  auto* array = dynamic_cast<const CPDFArray*>(value);
  if (dict && object->IsType(CPDFObject::kDict)) {
    out.WriteString("<<");
    // Each entry becomes a space, a slash, the key encoded as name bytes, a space and the value
    // written recursively, so one entry gives << /Key value >>.
    for (auto it = dict->begin(); it != dict->end(); ++it) {
      out.WriteString(" /");
      EncodeNameBytes(out, it->key.c_str(), it->key.Length());
      out.Put(' ');
      WriteValue(out, it->value);
    }
    out.WriteString(" >>");
  } else if (array && object->IsType(CPDFObject::kArray)) {
    // Elements are separated by single spaces with none inside the brackets, e.g. [1 2 3].
    out.Put('[');
    for (int32_t i = 0; i < array->Count(); ++i) {
      if (i > 0) out.Put(' ');
      WriteValue(out, array->GetAt(i));
    }
    out.Put(']');
  } else if (auto* number = dynamic_cast<const CPDFNumber*>(value)) {
    WriteNumber(out, *number);
  } else {
    WriteObject(out, value, nullptr);
  }
}

void WriteOperand(StreamSave& out, const CPDFObject* operand) {
  // The trailing space separates the operand from whatever follows, either the next operand or the
  // operator text.
  WriteValue(out, operand);
  out.Put(' ');
}

}  // namespace

void DeleteGraphObj(CPDFGraphObj** slot) {
  // Matches the deleter signature the lists take, and clears the slot so it no longer points at
  // the freed object.
  delete *slot;
  *slot = nullptr;
}

void WriteGraphObjs(StreamSave& out, const TempList<CPDFGraphObj*>& list) {
  for (auto* node = list.Head(); node; node = node->next) {
    // A space goes before every object but the first, so there is no trailing space and an empty
    // list writes nothing.
    if (node != list.Head()) out.Put(' ');
    node->value->Write(out);
  }
}

// info_ stays null, so Write emits nothing until SetOperator succeeds.
CPDFGraphOp::CPDFGraphOp(int32_t kind) : CPDFGraphObj(kind, KindNameOf(kind)) {}

bool CPDFGraphOp::SetOperator(int32_t type) {
  const ContentOperator* info = ContentOperatorOf(Kind(), type);
  // An unknown type leaves the object as it was, operands and all.
  if (!info) return false;
  // Everything of the previous operator is dropped, so a reused object never writes stale
  // operands, bytes or flag.
  operands_.clear();
  bytes_.clear();
  imageParams_.reset();
  flag_ = false;
  info_ = info;
  return true;
}

void CPDFGraphOp::WriteOperands(StreamSave& out) const {
  for (const auto& operand : operands_) WriteOperand(out, operand.get());
}

// scn and SCN: each colour component, then the pattern name when there is one.
void CPDFGraphOp::WriteColorPattern(StreamSave& out) const {
  for (const auto& operand : operands_) {
    // An array operand is spread into its elements, each followed by a space: an array of 0.5 and
    // 1 plus a name operand gives 0.5 1, the name, then scn.
    if (auto* array = dynamic_cast<const CPDFArray*>(operand.get())) {
      for (int32_t i = 0; i < array->Count(); ++i) WriteOperand(out, array->GetObj(nullptr, i));
    } else {
      WriteOperand(out, operand.get());
    }
  }
}

// BI, the parameters as key and value pairs, ID, one space, the bytes, EI.
void CPDFGraphOp::WriteInlineImage(StreamSave& out) const {
  out.WriteString("BI");
  // Without parameters the result is just BI ID, the bytes and EI.
  if (imageParams_) {
    for (auto it = imageParams_->begin(); it != imageParams_->end(); ++it) {
      out.WriteString(" /");
      EncodeNameBytes(out, it->key.c_str(), it->key.Length());
      out.Put(' ');
      WriteValue(out, it->value);
    }
  }
  out.WriteString(" ID ");
  // The bytes go out unchanged; the single space after ID is the only separator before them.
  out.Write(bytes_.data(), static_cast<int64_t>(bytes_.size()));
  out.WriteString(" EI");
}

void CPDFGraphOp::Write(StreamSave& out) const {
  if (!info_) return;
  if (info_->shape == OperandShape::kInlineImage) return WriteInlineImage(out);
  if (info_->shape == OperandShape::kCompatibility) {
    // The section's bytes are written verbatim; the BX before them is a separate operator object
    // with its own Write.
    out.Write(bytes_.data(), static_cast<int64_t>(bytes_.size()));
    // A comment at the end of the block would swallow the operator.
    out.Put(bytes_.find('%') == std::string::npos ? ' ' : '\n');
    out.WriteString("EX");
    return;
  }
  // With the flag clear, the three operands are spelled out as separate operators: operands 1, 2
  // and (abc) write 1 Tw 2 Tc (abc) Tj. Any other operand count falls through to the ordinary
  // layout.
  if (info_->shape == OperandShape::kQuote && !flag_ && operands_.size() == 3) {
    WriteOperand(out, operands_[0].get());
    out.WriteString("Tw ");
    WriteOperand(out, operands_[1].get());
    out.WriteString("Tc ");
    WriteOperand(out, operands_[2].get());
    out.WriteString("Tj");
    return;
  }
  // TJ with its flag set gets T* in front, e.g. T* [(a) 2 (b)] TJ.
  if (info_->shape == OperandShape::kArray && flag_) out.WriteString("T* ");
  if (info_->shape == OperandShape::kColorPattern) WriteColorPattern(out);
  else WriteOperands(out);
  // Ordinary layout: each operand and a space, then the operator text, e.g. 0 0 1 rg.
  out.WriteString(info_->text);
}

// The operator list destroys its objects through DeleteGraphObj.
CPDFTextObject::CPDFTextObject() : CPDFGraphObj(kTextObject, "Text Object"), operators_(DeleteGraphObj) {}

bool CPDFTextObject::Append(CPDFGraphObj* obj) {
  if (!obj) return false;
  if (operators_.PushBack(obj)) return true;
  // A failed push still takes ownership: the object is destroyed and false returned.
  delete obj;
  return false;
}

CPDFTextObject* CPDFTextObject::AddText(int32_t type, std::vector<std::unique_ptr<CPDFObject>> operands) {
  auto op = std::unique_ptr<CPDFGraphOp>(new (std::nothrow) CPDFGraphOp(kTextOperator));
  // Allocation failure, or a type the text kind lacks, returns null; the unique_ptr frees the
  // half-built operator.
  if (!op || !op->SetOperator(type)) return nullptr;
  for (auto& operand : operands) {
    // A null operand, which is how a failed nothrow allocation in the Add methods arrives,
    // abandons the operator; operands not yet moved are freed with the vector.
    if (!operand) return nullptr;
    op->AddOperand(std::move(operand));
  }
  // release hands ownership to Append, which destroys the object itself if pushing fails.
  return Append(op.release()) ? this : nullptr;
}

CPDFTextObject* CPDFTextObject::AddBeginText() { return AddText(kOp_BT, {}); }
CPDFTextObject* CPDFTextObject::AddEndText() { return AddText(kOp_ET, {}); }

CPDFTextObject* CPDFTextObject::AddFont(const char* name, float size) {
  if (!name) return nullptr;
  std::vector<std::unique_ptr<CPDFObject>> operands;
  operands.emplace_back(new (std::nothrow) CPDFName(name));
  operands.emplace_back(new (std::nothrow) CPDFNumber(size));
  return AddText(kOp_Tf, std::move(operands));
}

CPDFTextObject* CPDFTextObject::AddRenderMode(int32_t mode) {
  std::vector<std::unique_ptr<CPDFObject>> operands;
  operands.emplace_back(new (std::nothrow) CPDFNumber(mode));
  return AddText(kOp_Tr, std::move(operands));
}

CPDFTextObject* CPDFTextObject::AddMove(float x, float y, bool setLeading) {
  std::vector<std::unique_ptr<CPDFObject>> operands;
  operands.emplace_back(new (std::nothrow) CPDFNumber(x));
  operands.emplace_back(new (std::nothrow) CPDFNumber(y));
  return AddText(setLeading ? kOp_TD : kOp_Td, std::move(operands));
}

CPDFTextObject* CPDFTextObject::AddShowText(const char* bytes, int32_t length) {
  // Null bytes are accepted only with a length of zero or less, and then an empty string is made.
  if (!bytes && length > 0) return nullptr;
  std::vector<std::unique_ptr<CPDFObject>> operands;
  auto* string = new (std::nothrow) CPDFString(bytes ? bytes : "", bytes ? length : 0);
  if (string) string->SetLiteral(true);
  // If the string could not be allocated, null is pushed here and AddText rejects it.
  operands.emplace_back(string);
  return AddText(kOp_Tj, std::move(operands));
}

void CPDFTextObject::Write(StreamSave& out) const { WriteGraphObjs(out, operators_); }

}  // namespace koyo
