// Passwords of the AES-256 handler (revisions 5 and 6) are UTF-8 text
// prepared with SASLprep (RFC 4013): non-ASCII spaces become spaces, characters
// commonly mapped to nothing are dropped, the text is normalised (NFKC) and
// prohibited characters are refused.
#pragma once
#include <string>

namespace koyo {

// The prepared password, cut to 127 bytes. Text that SASLprep refuses (not
// UTF-8, prohibited characters) is used as it is, cut the same way.
std::string PrepareUnicodePassword(const std::string& password);

}  // namespace koyo
