// Character classes shared by the two text decoders.
#pragma once
#include <cstdint>

namespace koyo {

// Whitespace for ASCIIHexDecode and ASCII85Decode: NUL, tab, LF, FF, CR, space.
inline bool IsFilterSpace(uint8_t c) { return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }

}  // namespace koyo
