// A PDF number, kept both as a 32-bit integer and as a float. A number read
// from PDF text sets the two separately (2.9 reads as 2 and 2.9).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "koyo/object/CPDFObject.h"

namespace koyo {

class CPDFNumber : public CPDFObject {
public:
  CPDFNumber() : CPDFObject(kNumber) {}
  // The integer is the float cut toward zero (held to the 32-bit range).
  explicit CPDFNumber(float value) : CPDFNumber() { SetReal(value); }
  explicit CPDFNumber(int32_t value) : CPDFNumber() { SetInt(value); }
  CPDFNumber(const CPDFNumber& other) = default;
  ~CPDFNumber() override = default;

  int32_t GetInt() const { return int_; }
  float GetReal() const { return real_; }
  // Sets both numbers from an integer.
  void SetInt(int32_t value) {
    int_ = value;
    real_ = static_cast<float>(value);
    text_.reset();
  }
  // Sets both numbers from a float.
  void SetReal(float value) {
    real_ = value;
    int_ = Truncate(value);
    text_.reset();
  }
  // Sets the two numbers independently (the reader does).
  void SetBoth(int32_t intValue, float realValue) {
    int_ = intValue;
    real_ = realValue;
    text_.reset();
  }
  // The text a number was read from, kept only when writing the two numbers
  // would not give it back (an integer beyond 32 bits, a real with more
  // digits than a float holds): a number written back must not change.
  // Null otherwise; any setter drops it.
  const std::string* SourceText() const { return text_.get(); }
  void SetSourceText(const char* text) { text_ = std::make_shared<const std::string>(text); }

  // The float cut toward zero; NaN gives 0, values beyond the range its limits.
  static int32_t Truncate(double value);

  CPDFObject* MakeEmpty() const override { return new CPDFNumber; }
  bool CopyInto(CPDFObject* target, CopyContext& context, ObjectTable* targetDoc, ObjectTable* sourceDoc,
                bool overwrite) const override;
  bool Adopt(ObjectTable* doc, CPDFObject* other) override;

protected:
  // The type code of a subclass (an integer alone would read as a value).
  struct TypeCode {
    int32_t value;
  };
  explicit CPDFNumber(TypeCode type) : CPDFObject(type.value) {}

private:
  int32_t int_ = 0;
  float real_ = 0.0f;
  std::shared_ptr<const std::string> text_;
};

}  // namespace koyo
