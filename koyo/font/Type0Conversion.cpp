// The text conversions of composite fonts (CPDFType0Font) without a ToUnicode
// stream: through the Encoding CMap to Adobe-Japan1 CIDs, normalised, and
// through the UniJIS-UCS2 CMap (Unicode) or the host CMap (Shift-JIS).
#include <memory>
#include <string>

#include "koyo/font/CPDFCMap.h"
#include "koyo/font/CPDFType0Font.h"
#include "koyo/font/FontCall.h"
#include "koyo/font/TextConversion.h"
#include "koyo/resource/CIDNormalize.h"

namespace koyo {

namespace {

constexpr const char* kModule = "CPDFType0Font";

// The CMaps of one conversion, the lock held while they are used.
struct CMaps {
  // The encoding CMap: the library's named CMap, or the embedded one below when the Encoding is a
  // stream.
  CMapFile* encoding = nullptr;
  // Owns a stream's CMap, so encoding stays valid as long as these maps do.
  std::unique_ptr<CMapFile> embedded;  // an Encoding stream's CMap
  // True for Identity-H and Identity-V, whose codes are the CIDs themselves.
  bool identity = false;
  CMapFile* unicode = nullptr;
  CMapFile* host = nullptr;
};

// The Encoding entry decides the CMap: a name is looked up in the library, and a stream is loaded
// with its header. The Unicode and host CMaps then follow its writing mode, taking the -V form for
// vertical encodings and the -H form otherwise. Any CMap that is missing raises.
CMaps ChooseCMaps(const CPDFType0Font& font, const char* method) {
  CMaps maps;
  ObjectTable* doc = font.GetDoc();
  FontServices* services = ServicesOf(doc);
  CPDFObject* encoding = font.Get_Encoding();
  if (!encoding) ThrowPDF(kModule, method, CPDFException::kInternal, "CPDFType0Font::Get_Encoding()");
  if (auto* name = dynamic_cast<CPDFName*>(encoding); name && encoding->IsType(CPDFObject::kName)) {
    maps.encoding = &RequireCMap(doc, name->c_str(), kModule, method);
    maps.identity = *name == "Identity-H" || *name == "Identity-V";
  } else if (auto* stream = dynamic_cast<CPDFStream*>(encoding); stream && encoding->IsType(CPDFObject::kStream)) {
    maps.embedded = LoadCMapStream(*stream, true, kModule, method);
    maps.encoding = maps.embedded.get();
  } else {
    // An Encoding that is neither a name nor a stream is raised as a type error naming the
    // object's type.
    ThrowPDFFormat(kModule, method, CPDFException::kInvalidFormat, "typecheck: %s", encoding->GetTypeName());
  }
  const bool vertical = maps.encoding->IsVertical();
  maps.unicode = &RequireCMap(doc, vertical ? "UniJIS-UCS2-V" : "UniJIS-UCS2-H", kModule, method);
  // The host CMap's base name comes from the services, or is 90ms-RKSJ without them; the
  // writing-mode suffix is added below.
  const std::string hostBase = services ? services->GetHostCMapName() : "90ms-RKSJ";
  maps.host = &RequireCMap(doc, hostBase + (vertical ? "-V" : "-H"), kModule, method);
  return maps;
}

// Null arguments with a length are a caller's fault.
void CheckArguments(const void* in, size_t length, const void* out, size_t outSize, const char* method) {
  if ((!in && length > 0) || (!out && outSize > 0)) ThrowPDF(kModule, method, CPDFException::kInternal, "");
}

// The lock of doc's library, held for the conversion: the cached CMaps fill
// their lookup caches as they convert.
std::unique_ptr<platform::ScopedLock> HoldLock(ObjectTable* doc) {
  FontServices* services = ServicesOf(doc);
  // Without services there is no lock; otherwise the lock is released when the returned pointer
  // goes out of scope at the end of the conversion.
  return services ? std::make_unique<platform::ScopedLock>(&services->GetLock()) : nullptr;
}

// The codes of encoding for two-byte CIDs. A CID the encoding has no code for
// is tried in its half-width and proportional forms: the Unicode and host
// CMaps give Latin letters one form, the Encoding CMap may have the other.
size_t CIDsToCodes(CMapFile& encoding, const unsigned char* cids, size_t n, unsigned char* out, size_t outSize) {
  size_t written = 0;
  // Reads the CIDs in pairs; an odd last byte is left out.
  for (size_t i = 0; i + 1 < n; i += 2) {
    const uint16_t cid = static_cast<uint16_t>(cids[i] << 8 | cids[i + 1]);
    unsigned char code[2];
    size_t length = 0;
    for (uint16_t form : {cid, ToCIDHalfWidth(cid), ToCIDProportional(cid)}) {
      const unsigned char two[2] = {static_cast<unsigned char>(form >> 8), static_cast<unsigned char>(form & 0xFF)};
      length = encoding.CIDToCode(code, sizeof code, two, 2);
      if (length > 0) break;
    }
    // Stops at the first code that would not fit, so the output never holds half a code. A CID
    // that none of the three forms maps gives length 0 and writes nothing.
    if (written + length > outSize) break;
    for (size_t b = 0; b < length; ++b) out[written++] = code[b];
  }
  return written;
}

}  // namespace

int32_t CPDFType0Font::ToUnicode(uint16_t* out, size_t outSize, const unsigned char* codes, size_t length) {
  // With a ToUnicode stream the CPDFFont conversion is used instead; the CMap path below serves
  // only fonts without one.
  if (Get_ToUnicode()) return CPDFFont::ToUnicode(out, outSize, codes, length);
  ObjectTable* doc = GetDoc();
  // -1 becomes the result when the body raises.
  return FontBoundary<int32_t>(doc, kModule, "ToUnicode", -1, [&]() -> int32_t {
    CheckArguments(codes, length, out, outSize, "ToUnicode");
    CMaps maps = ChooseCMaps(*this, "ToUnicode");
    auto hold = HoldLock(doc);
    // Two bytes per code byte, which leaves room for a CID for every one-byte code.
    ByteBuffer cids(length * 2);
    const size_t n = CodesToCIDs(*maps.encoding, codes, length, cids);
    // CIDs are turned into their proportional forms before the Unicode CMap, which gives Latin
    // letters that form.
    ToCIDProportional(cids.data(), n);
    // Each two-byte CID gives at most one two-byte unit, so n bytes suffice and two more are
    // spare.
    ByteBuffer units(n + 2);
    const size_t u = maps.unicode->CIDToUnicode(units.data(), units.size(), cids.data(), n);
    // Bytes become units: u of 6 bytes gives 3 units, capped at outSize.
    return static_cast<int32_t>(BytesToUnits(units, u, out, outSize));
  });
}

int32_t CPDFType0Font::ToHostEncoding(unsigned char* out, size_t outSize, const unsigned char* codes, size_t length) {
  if (Get_ToUnicode()) return CPDFFont::ToHostEncoding(out, outSize, codes, length);
  ObjectTable* doc = GetDoc();
  return FontBoundary<int32_t>(doc, kModule, "ToHostEncoding", -1, [&]() -> int32_t {
    CheckArguments(codes, length, out, outSize, "ToHostEncoding");
    CMaps maps = ChooseCMaps(*this, "ToHostEncoding");
    auto hold = HoldLock(doc);
    ByteBuffer cids;
    // Identity codes are already the CIDs, so the bytes are taken as they are.
    if (maps.identity) {
      cids.assign(codes, codes + length);
    } else {
      cids.resize(length * 2);
      cids.resize(CodesToCIDs(*maps.encoding, codes, length, cids));
    }
    // CIDs are turned into half-width forms, which the host CMap gives Latin letters.
    ToCIDHalfWidth(cids.data(), cids.size());
    return static_cast<int32_t>(maps.host->CIDToCode(out, outSize, cids.data(), cids.size()));
  });
}

int32_t CPDFType0Font::FromUnicode(unsigned char* out, size_t outSize, const uint16_t* text, size_t length) {
  if (Get_ToUnicode()) return CPDFFont::FromUnicode(out, outSize, text, length);
  ObjectTable* doc = GetDoc();
  return FontBoundary<int32_t>(doc, kModule, "FromUnicode", -1, [&]() -> int32_t {
    CheckArguments(text, length, out, outSize, "FromUnicode");
    // Text stops at its first zero unit, and each unit becomes two bytes, high byte first: 0x3042
    // becomes 0x30 0x42.
    const ByteBuffer units = UnitsToBytes(text, UnitLength(text, length));
    CMaps maps = ChooseCMaps(*this, "FromUnicode");
    auto hold = HoldLock(doc);
    ByteBuffer cids(units.size() * 2);
    // The Unicode CMap is read in reverse: its Unicode bytes are taken as codes, giving CIDs.
    const size_t n = CodesToCIDs(*maps.unicode, units.data(), units.size(), cids);
    return static_cast<int32_t>(CIDsToCodes(*maps.encoding, cids.data(), n, out, outSize));
  });
}

int32_t CPDFType0Font::FromHostEncoding(unsigned char* out, size_t outSize, const unsigned char* text, size_t length) {
  if (Get_ToUnicode()) return CPDFFont::FromHostEncoding(out, outSize, text, length);
  ObjectTable* doc = GetDoc();
  return FontBoundary<int32_t>(doc, kModule, "FromHostEncoding", -1, [&]() -> int32_t {
    CheckArguments(text, length, out, outSize, "FromHostEncoding");
    // Host text stops at its first zero byte.
    const size_t bytes = ByteLength(text, length);
    CMaps maps = ChooseCMaps(*this, "FromHostEncoding");
    auto hold = HoldLock(doc);
    ByteBuffer cids(bytes * 2);
    const size_t n = CodesToCIDs(*maps.host, text, bytes, cids);
    // With an Identity encoding the CIDs are the codes, so they are copied out as they are.
    if (maps.identity) return static_cast<int32_t>(CopyOut(out, outSize, cids.data(), n));
    return static_cast<int32_t>(CIDsToCodes(*maps.encoding, cids.data(), n, out, outSize));
  });
}

}  // namespace koyo
