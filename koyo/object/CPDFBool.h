// A PDF boolean (true or false).
#pragma once
#include "koyo/object/CPDFObject.h"

namespace koyo {

class CPDFBool : public CPDFObject {
public:
  CPDFBool() : CPDFObject(kBool) {}
  // The value is kept as one byte, 0 or 1.
  explicit CPDFBool(bool value) : CPDFObject(kBool), value_(value ? 1 : 0) {}
  ~CPDFBool() override = default;

  bool GetValue() const { return value_ != 0; }
  void SetValue(bool value) { value_ = value ? 1 : 0; }

  // A fresh boolean is false. Duplication fills it through CopyInto.
  CPDFObject* MakeEmpty() const override { return new CPDFBool; }
  bool CopyInto(CPDFObject* target, CopyContext& context, ObjectTable* targetDoc, ObjectTable* sourceDoc,
                bool overwrite) const override;
  bool Adopt(ObjectTable* doc, CPDFObject* other) override;

private:
  // GetValue treats any nonzero byte as true.
  uint8_t value_ = 0;
};

}  // namespace koyo
