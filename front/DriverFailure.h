// A failure that ends a repair run: the one-line message for the caller and,
// when the library recorded one, the failure record for the log. The parts of
// a run throw it; the driver catches it once, logs it and closes the document.
#pragma once
#include <optional>
#include <string>

#include "koyo/object/CPDFException.h"

namespace kanafix {

struct DriverFailure {
  std::string message;
  std::optional<koyo::CPDFException> record;
  // True when the message is the system's reason alone and nothing is logged
  // (a failed copy is reported as when it is made before the run).
  bool quiet = false;
};

// Throws a DriverFailure with the formatted message and a copy of record
// (which may be null).
[[noreturn]] void ThrowDriverFailure(const koyo::CPDFException* record, const char* fmt, ...)
    __attribute__((format(printf, 2, 3)));

}  // namespace kanafix
