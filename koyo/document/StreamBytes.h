// The decoded bytes of a stream the document itself has to read (a
// cross-reference stream, an object stream). Such streams use at most the
// filters a writer of those structures uses; anything else is refused with a
// reason instead of being read wrongly.
#pragma once
#include <string>

namespace koyo {

class CPDFStream;

// Puts the stream's decoded bytes into out. On false, why says what could
// not be decoded.
bool DecodedStreamBytes(const CPDFStream& stream, std::string& out, std::string& why);

}  // namespace koyo
