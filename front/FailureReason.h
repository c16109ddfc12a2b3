// The cause of a failed run in words a user of the command-line tool
// understands, from the library's failure record. The exports keep their
// specified messages and do not use it.
#pragma once
#include <string>

#include "koyo/object/CPDFException.h"

namespace kanafix {

// A short phrase ("encrypted, no password given", "damaged file that cannot
// be recovered: no document catalog found"); empty when the record says
// nothing more than the message already does.
std::string FailureReason(const koyo::CPDFException& record);

}  // namespace kanafix
