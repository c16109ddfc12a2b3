/*
 * Turns a failed lazy library lookup into a thrown run-time library CPDFException.
 */
#include "koyo/object/LazyCall.h"

#include <string>

#include "koyo/object/CPDFException.h"

namespace koyo {

void FailLazyCall(const platform::LazyLibrary& library, const char* function) {
  const std::string why = library.Error();
  throw CPDFException("LazyLibrary", function, CPDFException::kRuntimeLibrary, why.c_str());
}

}  // namespace koyo
