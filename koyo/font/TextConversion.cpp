/*
 * Helpers shared by the fonts' text conversions: loading a CMap from a stream or by name, reading
 * code bytes through a CMap into two-byte CIDs, and moving UCS-2 text between unit arrays and
 * high-byte-first byte buffers. Lengths stop at the first zero, and copies are capped at the
 * output size.
 */
#include "koyo/font/TextConversion.h"

#include <algorithm>
#include <cstring>

#include "koyo/filter/DecodedData.h"
#include "koyo/font/FontCall.h"
#include "koyo/object/CPDFStream.h"

namespace koyo {

std::unique_ptr<CMapFile> LoadCMapStream(const CPDFStream& stream, bool header, const char* module,
                                         const char* method) {
  auto cmap = std::make_unique<CMapFile>();
  // Decoded through its filters first; a filter's failure is raised as the
  // filter recorded it.
  const DecodedData decoded = DecodeStreamData(stream);
  if (!decoded.Usable()) throw decoded.record;
  if (!cmap->LoadData(decoded.Data(), decoded.bytes.Size(), !header)) {
    ThrowPDF(module, method, CPDFException::kInternal, "invalid ToUnicode stream");
  }
  return cmap;
}

size_t CodesToCIDs(CMapFile& cmap, const unsigned char* codes, size_t length, ByteBuffer& cids) {
  size_t written = 0;
  for (size_t i = 0; i < length;) {
    // Clamped to the bytes left, so a code whose expected length runs past the end is read as the
    // remainder and the loop ends.
    const size_t codeLength = std::min(CodeLengthAt(cmap, codes + i, length - i), length - i);
    // Each call writes into what is left of cids; with cids twice length, every one-byte code
    // still has room for its two-byte CID.
    written += cmap.CodeToCID(cids.data() + written, cids.size() - written, codes + i, codeLength);
    i += codeLength;
  }
  return written;
}

CMapFile& RequireCMap(ObjectTable* doc, const std::string& name, const char* module, const char* method) {
  FontServices* services = ServicesOf(doc);
  CMapFile* cmap = services ? services->GetCMap(name.c_str()) : nullptr;
  // A document without font services gets the same undefined-CMap failure.
  if (!cmap) ThrowPDFFormat(module, method, CPDFException::kUser, "undefined CMap: %s", name.c_str());
  return *cmap;
}

size_t UnitLength(const uint16_t* text, size_t length) {
  size_t n = 0;
  while (text && n < length && text[n] != 0) ++n;
  return n;
}

size_t ByteLength(const unsigned char* text, size_t length) {
  size_t n = 0;
  while (text && n < length && text[n] != 0) ++n;
  return n;
}

ByteBuffer UnitsToBytes(const uint16_t* text, size_t length) {
  ByteBuffer bytes;
  bytes.reserve(length * 2);
  for (size_t i = 0; i < length; ++i) {
    bytes.push_back(static_cast<unsigned char>(text[i] >> 8));
    bytes.push_back(static_cast<unsigned char>(text[i] & 0xFF));
  }
  return bytes;
}

size_t BytesToUnits(const ByteBuffer& bytes, size_t count, uint16_t* out, size_t outSize) {
  // count is first limited to the buffer's size, then halved: a count of 7 gives 3 units with the
  // odd byte dropped, and outSize caps the result.
  size_t units = std::min(std::min(count, bytes.size()) / 2, outSize);
  for (size_t i = 0; i < units; ++i) out[i] = static_cast<uint16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]);
  return units;
}

size_t CopyOut(unsigned char* out, size_t outSize, const unsigned char* bytes, size_t count) {
  const size_t n = std::min(outSize, count);
  if (n > 0) std::memcpy(out, bytes, n);
  return n;
}

}  // namespace koyo
