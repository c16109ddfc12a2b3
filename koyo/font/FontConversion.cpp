// The text conversions of simple fonts (CPDFFont): through the font's
// ToUnicode CMap, or through its encoding, whose codes are taken as Shift-JIS.
#include <memory>
#include <string>

#include "koyo/font/CPDFEncoding.h"
#include "koyo/font/CPDFFont.h"
#include "koyo/font/FontCall.h"
#include "koyo/font/TextConversion.h"
#include "koyo/resource/CIDNormalize.h"
#include "koyo/resource/SJISConvert.h"

namespace koyo {

namespace {

constexpr const char* kModule = "CPDFFont";

// How a simple font's codes are converted.
struct Route {
  // When set, it takes precedence, and the two tables stay null.
  std::unique_ptr<CMapFile> toUnicode;        // the font's ToUnicode CMap
  const EncodingTable* base = nullptr;        // with differences: the base encoding
  const EncodingTable* differences = nullptr; // null: the codes are Shift-JIS
};

// A ToUnicode stream wins outright. An absent or named Encoding leaves every member empty, so the
// codes are taken as Shift-JIS. An Encoding dictionary loads its base table, plus a differences
// table only when it has Differences.
Route ChooseRoute(const CPDFFont& font, const char* method) {
  Route route;
  ObjectTable* doc = font.GetDoc();
  if (CPDFStream* stream = font.Get_ToUnicode()) {
    route.toUnicode = LoadCMapStream(*stream, false, kModule, method);
    return route;
  }
  CPDFObject* encoding = font.Get_Encoding();
  // A name encoding, even a standard one, leaves every member empty, so its codes take the
  // Shift-JIS path.
  if (!encoding || encoding->IsType(CPDFObject::kName)) return route;
  auto* dict = dynamic_cast<CPDFEncoding*>(encoding);
  if (!dict) {
    // An encoding object that is neither a name nor a CPDFEncoding is a format failure.
    ThrowPDFFormat(kModule, method, CPDFException::kInvalidFormat, "typecheck: %s", encoding->GetTypeName());
  }
  FontServices* services = ServicesOf(doc);
  const char* baseName = dict->EffectiveBaseEncoding();
  route.base = services ? services->GetEncodingTable(baseName) : nullptr;
  if (!route.base) ThrowPDFFormat(kModule, method, CPDFException::kUser, "undefined Font Encoding: %s", baseName);
  // Without Differences, base is set but differences stays null, and every caller then treats the
  // codes as Shift-JIS.
  if (dict->HasKey("Differences")) {
    route.differences = dict->GetDifferencesTable();
    if (!route.differences) ThrowPDF(kModule, method, CPDFException::kInvalidFormat, "invalid Font Encoding");
  }
  return route;
}

// Codes renamed by the differences become the base encoding's codes of those
// names (dropped when the base encoding has no such name); other codes stay.
ByteBuffer ThroughDifferences(const Route& route, const unsigned char* codes, size_t length) {
  // Example: if the differences name code 200 "A" and the base table gives "A" code 65, byte 65 is
  // written. If the base table has no "A", nothing is written for that code.
  ByteBuffer bytes;
  bytes.reserve(length);
  std::string name;
  for (size_t i = 0; i < length; ++i) {
    uint8_t code = codes[i];
    if (route.differences->GetName(code, name)) {
      if (!route.base->GetCode(name, code)) continue;
    }
    bytes.push_back(code);
  }
  return bytes;
}

// Shift-JIS bytes of UCS-2 text.
ByteBuffer ToShiftJIS(const uint16_t* text, size_t length) {
  // Two bytes per unit is the Shift-JIS maximum. Three units allocate 7 bytes, at most 6 are
  // written, and the buffer shrinks to the count returned.
  ByteBuffer bytes(length * 2 + 1);
  bytes.resize(UnicodeToSJIS(bytes.data(), length * 2, text, length));
  return bytes;
}

}  // namespace

// Returns the count from the final conversion, or -1 once a failure is raised.
int32_t CPDFFont::ToUnicode(uint16_t* out, size_t outSize, const unsigned char* codes, size_t length) {
  ObjectTable* doc = GetDoc();
  return FontBoundary<int32_t>(doc, kModule, "ToUnicode", -1, [&]() -> int32_t {
    // A null buffer is accepted only with a zero length for it.
    if ((!codes && length > 0) || (!out && outSize > 0)) ThrowPDF(kModule, "ToUnicode", CPDFException::kInternal, "");
    Route route = ChooseRoute(*this, "ToUnicode");
    if (route.toUnicode) {
      // Two bytes for each input code, so that CodeToUnicode's result n fits units.
      ByteBuffer units(length * 2);
      const size_t n = route.toUnicode->CodeToUnicode(units.data(), units.size(), codes, length);
      return static_cast<int32_t>(BytesToUnits(units, n, out, outSize));
    }
    // Encoding by name, or a dictionary without Differences: the codes go to SJISToUnicode
    // unchanged.
    if (!route.differences) return static_cast<int32_t>(SJISToUnicode(out, outSize, codes, length));
    const ByteBuffer bytes = ThroughDifferences(route, codes, length);
    return static_cast<int32_t>(SJISToUnicode(out, outSize, bytes.data(), bytes.size()));
  });
}

// Through a ToUnicode CMap the path is codes, then Unicode, then Adobe-Japan1 CIDs via
// UniJIS-UCS2, then host codes through the host CMap. Without one, the codes themselves are host
// text once any differences have been undone.
int32_t CPDFFont::ToHostEncoding(unsigned char* out, size_t outSize, const unsigned char* codes, size_t length) {
  ObjectTable* doc = GetDoc();
  return FontBoundary<int32_t>(doc, kModule, "ToHostEncoding", -1, [&]() -> int32_t {
    if ((!codes && length > 0) || (!out && outSize > 0)) {
      ThrowPDF(kModule, "ToHostEncoding", CPDFException::kInternal, "");
    }
    Route route = ChooseRoute(*this, "ToHostEncoding");
    if (route.toUnicode) {
      FontServices* services = ServicesOf(doc);
      if (!services) ThrowPDF(kModule, "ToHostEncoding", CPDFException::kInternal, "");
      // The lock is held over all the CMap work, because lookups through cached CMaps change their
      // caches.
      platform::ScopedLock hold(&services->GetLock());
      ByteBuffer units(length * 2);
      const size_t n = route.toUnicode->CodeToUnicode(units.data(), units.size(), codes, length);
      // The writing direction of the font's CMap picks the horizontal or the vertical Unicode
      // CMap.
      CMapFile& unicode = RequireCMap(doc, route.toUnicode->IsVertical() ? "UniJIS-UCS2-V" : "UniJIS-UCS2-H", kModule,
                                      "ToHostEncoding");
      ByteBuffer cids(n * 2);
      const size_t c = CodesToCIDs(unicode, units.data(), n, cids);
      ToCIDHalfWidth(cids.data(), c);
      // With the base name "90ms-RKSJ" and a horizontal Unicode CMap, this loads "90ms-RKSJ-H".
      CMapFile& host = RequireCMap(doc, std::string(services->GetHostCMapName()) + (unicode.IsVertical() ? "-V" : "-H"),
                                   kModule, "ToHostEncoding");
      return static_cast<int32_t>(host.CIDToCode(out, outSize, cids.data(), c));
    }
    if (!route.differences) return static_cast<int32_t>(CopyOut(out, outSize, codes, length));
    const ByteBuffer bytes = ThroughDifferences(route, codes, length);
    return static_cast<int32_t>(CopyOut(out, outSize, bytes.data(), bytes.size()));
  });
}

// Encodes UCS-2 text as the font's codes: through ToUnicode in reverse, or via Shift-JIS bytes
// that are mapped back through any differences.
int32_t CPDFFont::FromUnicode(unsigned char* out, size_t outSize, const uint16_t* text, size_t length) {
  ObjectTable* doc = GetDoc();
  return FontBoundary<int32_t>(doc, kModule, "FromUnicode", -1, [&]() -> int32_t {
    if ((!text && length > 0) || (!out && outSize > 0)) ThrowPDF(kModule, "FromUnicode", CPDFException::kInternal, "");
    const size_t units = UnitLength(text, length);
    Route route = ChooseRoute(*this, "FromUnicode");
    if (route.toUnicode) {
      const ByteBuffer bytes = UnitsToBytes(text, units);
      return static_cast<int32_t>(route.toUnicode->UnicodeToCode(out, outSize, bytes.data(), bytes.size()));
    }
    const ByteBuffer sjis = ToShiftJIS(text, units);
    if (!route.differences) return static_cast<int32_t>(CopyOut(out, outSize, sjis.data(), sjis.size()));
    // A byte the base encoding names stays; another goes by its synthetic name
    // through the differences, or is dropped.
    size_t written = 0;
    std::string name;
    for (unsigned char byte : sjis) {
      uint8_t code = byte;
      // Unlike ThroughDifferences, a byte that the base table names keeps its own value. Otherwise
      // the differences are searched for the byte's synthetic name, and a byte found in neither is
      // dropped.
      if (!route.base->GetName(byte, name) && !route.differences->GetCode(EncodingTable::SyntheticName(byte), code)) {
        continue;
      }
      // The output stops at outSize, and the count written so far is returned.
      if (written == outSize) break;
      out[written++] = code;
    }
    return static_cast<int32_t>(written);
  });
}

int32_t CPDFFont::FromHostEncoding(unsigned char* out, size_t outSize, const unsigned char* text, size_t length) {
  ObjectTable* doc = GetDoc();
  return FontBoundary<int32_t>(doc, kModule, "FromHostEncoding", -1, [&]() -> int32_t {
    if ((!text && length > 0) || (!out && outSize > 0)) {
      ThrowPDF(kModule, "FromHostEncoding", CPDFException::kInternal, "");
    }
    const size_t bytes = ByteLength(text, length);
    Route route = ChooseRoute(*this, "FromHostEncoding");
    if (route.toUnicode) {
      // The host text is Shift-JIS: to Unicode first, then to the font's codes.
      std::vector<uint16_t> units(bytes + 1);
      const size_t n = SJISToUnicode(units.data(), units.size(), text, bytes);
      const ByteBuffer pairs = UnitsToBytes(units.data(), n);
      return static_cast<int32_t>(route.toUnicode->UnicodeToCode(out, outSize, pairs.data(), pairs.size()));
    }
    // Host text is already Shift-JIS, so without differences it is copied as is.
    if (!route.differences) return static_cast<int32_t>(CopyOut(out, outSize, text, bytes));
    // A byte the base encoding names becomes the differences' code of that
    // name (or stays when they do not know it); other bytes are dropped.
    size_t written = 0;
    std::string name;
    for (size_t i = 0; i < bytes; ++i) {
      uint8_t code = text[i];
      // Unlike FromUnicode, a byte that the base table cannot name is dropped here, not looked up
      // by its synthetic name.
      if (!route.base->GetName(code, name)) continue;
      uint8_t renamed = code;
      if (route.differences->GetCode(name, renamed)) code = renamed;
      if (written == outSize) break;
      out[written++] = code;
    }
    return static_cast<int32_t>(written);
  });
}

}  // namespace koyo
