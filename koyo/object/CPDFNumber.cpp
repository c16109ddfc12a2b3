/*
 * Turns doubles into the integer half of a number and moves all three fields (integer, float and
 * source text) when a number is copied or adopted.
 */
#include "koyo/object/CPDFNumber.h"

#include <cmath>
#include <limits>

namespace koyo {

// Example: -2.9 gives -2, 3e9 gives INT32_MAX, and NaN gives 0.
int32_t CPDFNumber::Truncate(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

bool CPDFNumber::CopyInto(CPDFObject* target, CopyContext& context, ObjectTable* targetDoc,
                          ObjectTable* sourceDoc, bool overwrite) const {
  auto* t = dynamic_cast<CPDFNumber*>(target);
  if (!t || !CPDFObject::CopyInto(t, context, targetDoc, sourceDoc, overwrite)) return false;
  t->int_ = int_;
  t->real_ = real_;
  // Copying the shared pointer shares the source text rather than duplicating its string.
  t->text_ = text_;
  return true;
}

bool CPDFNumber::Adopt(ObjectTable*, CPDFObject* other) {
  auto* o = dynamic_cast<CPDFNumber*>(other);
  if (!o) return false;
  int_ = o->int_;
  real_ = o->real_;
  text_ = o->text_;
  return true;
}

}  // namespace koyo
