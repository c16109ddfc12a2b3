/*
 * Formats the message into a buffer of kDriverMessageSize bytes, so longer text is cut. It copies
 * the record when one is given and throws, leaving quiet false.
 */
#include "front/DriverFailure.h"

#include <cstdarg>

#include "front/DriverMessage.h"
#include "koyo/platform/Format.h"

namespace kanafix {

void ThrowDriverFailure(const koyo::CPDFException* record, const char* fmt, ...) {
  char text[kDriverMessageSize];
  va_list ap;
  va_start(ap, fmt);
  koyo::platform::FormatBoundedV(text, sizeof text, fmt, ap);
  va_end(ap);
  DriverFailure failure;
  failure.message = text;
  if (record) failure.record = *record;
  throw failure;
}

}  // namespace kanafix
