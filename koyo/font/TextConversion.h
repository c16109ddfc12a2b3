// What the text conversions of the fonts share: CMaps from names and from
// embedded streams, the buffers between the steps, and the byte order of UCS-2
// text inside CMaps (two bytes per unit, high byte first).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "koyo/object/ObjectTable.h"
#include "koyo/resource/CMapFile.h"

namespace koyo {

class CPDFStream;

using ByteBuffer = std::vector<unsigned char>;

// The CMap of an embedded stream (a ToUnicode stream with header false, a
// Type 0 Encoding stream with header true), its data decoded through the
// stream's filters; raises the filter's own record when decoding fails, and
// (module, method, 5, "invalid ToUnicode stream") when the CMap does not load.
std::unique_ptr<CMapFile> LoadCMapStream(const CPDFStream& stream, bool header, const char* module,
                                         const char* method);
// The named CMap of doc's library; raises (module, method, 3, "undefined CMap:
// <name>") when there is none.
CMapFile& RequireCMap(ObjectTable* doc, const std::string& name, const char* module, const char* method);

// The CIDs (two bytes each, into cids, whose size is twice length) of codes
// through cmap, code by code: a code in no CID range reads as no character,
// and the codes after it are still read (one unknown character does not end
// the text). Returns the number of bytes written.
size_t CodesToCIDs(CMapFile& cmap, const unsigned char* codes, size_t length, ByteBuffer& cids);

// Units before the first 0 unit, at most length.
size_t UnitLength(const uint16_t* text, size_t length);
// Bytes before the first 0 byte, at most length.
size_t ByteLength(const unsigned char* text, size_t length);
// UCS-2 units as byte pairs, high byte first.
ByteBuffer UnitsToBytes(const uint16_t* text, size_t length);
// Byte pairs (high byte first) as units into out, at most outSize; an odd last
// byte is dropped. Returns the units written.
size_t BytesToUnits(const ByteBuffer& bytes, size_t count, uint16_t* out, size_t outSize);
// Copies at most outSize bytes; returns the number copied.
size_t CopyOut(unsigned char* out, size_t outSize, const unsigned char* bytes, size_t count);

}  // namespace koyo
