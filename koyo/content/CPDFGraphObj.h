// The graphic objects of page content: an operator with its operands (a
// page-description operator or a text operator), and a text object holding the
// operators from its BT to its ET. Each writes itself as content stream text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "koyo/content/ContentOperators.h"
#include "koyo/object/CPDFDict.h"
#include "koyo/object/CPDFObject.h"
#include "koyo/object/TempList.h"

namespace koyo {

class StreamSave;

class CPDFGraphObj {
public:
  enum : int32_t {
    kPageDescription = kPageDescriptionKind,
    kTextOperator = kTextKind,
    kTextObject = 128,
  };

  virtual ~CPDFGraphObj() = default;
  CPDFGraphObj(const CPDFGraphObj&) = delete;
  CPDFGraphObj& operator=(const CPDFGraphObj&) = delete;

  // Writes the object as content stream text (no line break after it).
  virtual void Write(StreamSave& out) const = 0;
  // The category bit of the object's operator (0 for a text object).
  virtual int32_t Category() const = 0;

  int32_t Kind() const { return kind_; }
  // "Page-Description Operator", "Text Operator" or "Text Object".
  const char* KindName() const { return kindName_; }

protected:
  CPDFGraphObj(int32_t kind, const char* kindName) : kind_(kind), kindName_(kindName) {}

private:
  int32_t kind_;
  const char* kindName_;
};

// A page-description operator (kind 1) or a text operator (kind 4).
class CPDFGraphOp : public CPDFGraphObj {
public:
  // An operator of that kind (kPageDescription or kTextOperator) whose
  // operator is not set yet (type -1).
  explicit CPDFGraphOp(int32_t kind);

  // Makes the object the operator of that type within its kind, destroying
  // the operands of the operator it was before. False for a type the kind does
  // not have.
  bool SetOperator(int32_t type);
  // -1 while unset.
  int32_t Type() const { return info_ ? info_->type : -1; }
  // The operator as written ("q", "Tf"); empty while unset.
  const char* Operator() const { return info_ ? info_->text : ""; }
  const ContentOperator* Info() const { return info_; }

  // Appends an operand, which the object owns from here on.
  void AddOperand(std::unique_ptr<CPDFObject> operand) { operands_.push_back(std::move(operand)); }
  size_t OperandCount() const { return operands_.size(); }
  CPDFObject* Operand(size_t index) const { return index < operands_.size() ? operands_[index].get() : nullptr; }

  // The double-quote operator's combined flag (clear: written as Tw, Tc and
  // Tj) and TJ's next-line flag (set: T* comes first).
  bool Flag() const { return flag_; }
  void SetFlag(bool on) { flag_ = on; }

  // EX: the compatibility section's raw bytes; BI: the image bytes.
  const std::string& Bytes() const { return bytes_; }
  void SetBytes(std::string_view bytes) { bytes_.assign(bytes); }
  // BI: the image parameters, owned.
  CPDFDict* ImageParams() const { return imageParams_.get(); }
  void SetImageParams(std::unique_ptr<CPDFDict> params) { imageParams_ = std::move(params); }

  void Write(StreamSave& out) const override;
  int32_t Category() const override { return info_ ? info_->category : 0; }

private:
  void WriteOperands(StreamSave& out) const;
  void WriteColorPattern(StreamSave& out) const;
  void WriteInlineImage(StreamSave& out) const;

  const ContentOperator* info_ = nullptr;
  std::vector<std::unique_ptr<CPDFObject>> operands_;
  bool flag_ = false;
  std::string bytes_;
  std::unique_ptr<CPDFDict> imageParams_;
};

// A text object: its operators, BT and ET included, written joined by single
// spaces.
class CPDFTextObject : public CPDFGraphObj {
public:
  CPDFTextObject();
  ~CPDFTextObject() override = default;

  // Each appends one text operator and returns this object (null when it
  // cannot be made).
  CPDFTextObject* AddBeginText();
  CPDFTextObject* AddEndText();
  // Tf with the font's resource name and size.
  CPDFTextObject* AddFont(const char* name, float size);
  CPDFTextObject* AddRenderMode(int32_t mode);
  // TD when setLeading is set, Td when clear.
  CPDFTextObject* AddMove(float x, float y, bool setLeading);
  CPDFTextObject* AddShowText(const char* bytes, int32_t length);

  // Appends an operator (of either kind: colour and marked-content operators
  // stand inside text objects too), which the object owns from here on.
  bool Append(CPDFGraphObj* obj);
  const TempList<CPDFGraphObj*>& Operators() const { return operators_; }

  void Write(StreamSave& out) const override;
  int32_t Category() const override { return 0; }

private:
  CPDFTextObject* AddText(int32_t type, std::vector<std::unique_ptr<CPDFObject>> operands);

  TempList<CPDFGraphObj*> operators_;
};

// Destroys the object a list slot holds.
void DeleteGraphObj(CPDFGraphObj** slot);

// Writes a list of graphic objects: the first, then each further one after a
// single space.
void WriteGraphObjs(StreamSave& out, const TempList<CPDFGraphObj*>& list);

}  // namespace koyo
