#include "koyo/font/SubsetEmbedding.h"

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "koyo/font/FontCall.h"
#include "koyo/object/CPDFArray.h"
#include "koyo/object/CPDFDict.h"
#include "koyo/object/CPDFInt.h"
#include "koyo/object/CPDFName.h"
#include "koyo/object/CPDFNumber.h"
#include "koyo/object/CPDFObjRef.h"
#include "koyo/object/CPDFStream.h"
#include "koyo/filter/StreamFilters.h"
#include "koyo/resource/CMapFile.h"
#include "koyo/sysfont/EmbeddableFace.h"

namespace koyo {

namespace {

constexpr const char* kModule = "SubsetEmbedding";
// Entries of one bfchar block (the CMap format allows at most 100).
constexpr size_t kBlockEntries = 100;
// The default vertical metrics of a CIDFont: origin y and advance.
constexpr int32_t kDefaultOriginY = 880;
constexpr int32_t kDefaultVerticalAdvance = 1000;
// The default width of a CIDFont without DW.
constexpr int32_t kDefaultWidth = 1000;

[[noreturn]] void Fail(const char* method) { ThrowPDF(kModule, method, CPDFException::kInternal, ""); }

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned char c : bytes) {
    text += digits[c >> 4];
    text += digits[c & 15];
  }
  return text;
}

// The one CID of a code of encoding; 0 when the CMap maps none.
uint16_t CIDOf(CMapFile& encoding, const std::string& code) {
  unsigned char cid[2];
  if (encoding.CodeToCID(cid, sizeof cid, reinterpret_cast<const unsigned char*>(code.data()), code.size()) != 2) {
    return 0;
  }
  return static_cast<uint16_t>((cid[0] << 8) | cid[1]);
}

// The Unicode value of an Adobe-Japan1 CID, through the UCS-2 CMap of the
// same writing mode; 0 when it has none.
uint16_t UnicodeOf(CMapFile* ucs2, uint16_t cid) {
  if (!ucs2) return 0;
  const unsigned char in[2] = {static_cast<unsigned char>(cid >> 8), static_cast<unsigned char>(cid & 0xFF)};
  unsigned char out[2];
  if (ucs2->CIDToCode(out, sizeof out, in, 2) != 2) return 0;
  return static_cast<uint16_t>((out[0] << 8) | out[1]);
}

// What the text shows: each code with its CID, Unicode value and glyph.
struct ShownCode {
  std::string code;
  uint16_t cid = 0;
  uint32_t unicode = 0;
  uint32_t glyph = 0;
};

std::vector<ShownCode> Resolve(ObjectTable* doc, const EmbeddableFace& face, CMapFile& encoding,
                               const std::map<std::string, uint32_t>& codes) {
  FontServices* services = ServicesOf(doc);
  CMapFile* ucs2 = services ? services->GetCMap(encoding.IsVertical() ? "UniJIS-UCS2-V" : "UniJIS-UCS2-H") : nullptr;
  std::vector<ShownCode> shown;
  for (const auto& [code, unicode] : codes) {
    ShownCode one;
    one.code = code;
    one.cid = CIDOf(encoding, code);
    if (one.cid == 0) continue;
    one.unicode = unicode ? unicode : UnicodeOf(ucs2, one.cid);
    if (one.unicode != 0) one.glyph = face.GlyphOf(one.unicode, encoding.IsVertical());
    shown.push_back(one);
  }
  return shown;
}

// A new stream of data, compressed with Flate.
CPDFStream* NewStream(ObjectTable* doc, const std::string& data) {
  auto stream = std::make_unique<CPDFStream>(doc);
  stream->SetData(data.data(), static_cast<int64_t>(data.size()));
  if (stream->GetSize() != static_cast<int64_t>(data.size())) Fail("NewStream");
  CPDFException error;
  if (!EncodeFlate(*stream, &error)) ThrowPDF(error.Module.c_str(), error.Method.c_str(), error.Type, error.Factor.c_str());
  return stream.release();
}

void Put(ObjectTable* doc, CPDFDict& dict, const char* key, CPDFObject* value, bool indirect) {
  if (!dict.SetValue(doc, key, value, indirect)) Fail("EmbedSubset");
}

// A dictionary the embedding changes: one of an object of its own goes into
// the update (an object read from the file is written again only so).
CPDFDict* Changed(ObjectTable* doc, CPDFObject* value, const CPDFObjRef& ref) {
  if (!value || !value->IsType(CPDFObject::kDict)) Fail("EmbedSubset");
  if (ref.IsValid() && !doc->UpdateObj(ref)) Fail("EmbedSubset");
  return static_cast<CPDFDict*>(value);
}

CPDFDict* DictEntry(ObjectTable* doc, const CPDFDict& dict, const char* key) {
  CPDFObjRef ref;
  CPDFObject* value = dict.GetValue(doc, key, &ref);
  return Changed(doc, value, ref);
}

CPDFDict* Descendant(ObjectTable* doc, const CPDFDict& type0) {
  CPDFObject* array = type0.GetValue(doc, "DescendantFonts");
  if (!array || !array->IsType(CPDFObject::kArray)) Fail("EmbedSubset");
  CPDFObjRef ref;
  CPDFObject* first = static_cast<CPDFArray*>(array)->GetObj(doc, 0, &ref);
  return Changed(doc, first, ref);
}

std::string CIDToGIDMap(const std::vector<ShownCode>& shown, const FontSubset& subset) {
  uint16_t last = 0;
  for (const ShownCode& one : shown) last = std::max(last, one.cid);
  std::string map(2 * (static_cast<size_t>(last) + 1), '\0');
  for (const ShownCode& one : shown) {
    auto found = subset.newGlyph.find(one.glyph);
    if (one.glyph == 0 || found == subset.newGlyph.end()) continue;
    map[2 * one.cid] = static_cast<char>(found->second >> 8);
    map[2 * one.cid + 1] = static_cast<char>(found->second & 0xFF);
  }
  return map;
}

// The CIDFont's default width (DW), 1000 when it has none.
int32_t DefaultWidth(ObjectTable* doc, const CPDFDict& cidFont) {
  CPDFObject* value = cidFont.GetValue(doc, "DW");
  return value && value->IsType(CPDFObject::kNumber) ? static_cast<CPDFNumber*>(value)->GetInt()
                                                      : kDefaultWidth;
}

// W2 entries (c [w1y vx vy]) for the CIDs whose vertical metrics differ from
// the defaults; vx is half the horizontal advance. A glyph whose half
// advance is not half of DW gets its entry too: the default vx is half the
// glyph's own width, but some readers take half of DW for every glyph and
// would set a half-width glyph a quarter em off the column's axis.
CPDFArray* VerticalMetrics(ObjectTable* doc, const EmbeddableFace& face, const std::vector<ShownCode>& shown,
                           int32_t defaultWidth) {
  auto w2 = std::make_unique<CPDFArray>();
  std::map<uint16_t, uint32_t> byCID;
  for (const ShownCode& one : shown) {
    if (one.glyph) byCID[one.cid] = one.glyph;
  }
  for (auto [cid, glyph] : byCID) {
    const int32_t advance = face.VerticalAdvance(glyph);
    const int32_t originY = face.VerticalOriginY(glyph);
    const int32_t originX = face.HorizontalAdvance(glyph) / 2;
    if (advance == kDefaultVerticalAdvance && originY == kDefaultOriginY && originX == defaultWidth / 2) continue;
    auto metrics = std::make_unique<CPDFArray>();
    for (int32_t value : {-advance, originX, originY}) {
      if (!metrics->Push_Back(doc, new CPDFInt(value))) Fail("VerticalMetrics");
    }
    if (!w2->Push_Back(doc, new CPDFInt(cid)) || !w2->Push_Back(doc, metrics.release())) Fail("VerticalMetrics");
  }
  return w2.release();
}

// UTF-16BE bytes of a Unicode value.
std::string Utf16(uint32_t unicode) {
  auto unit = [](uint32_t u) { return std::string{static_cast<char>(u >> 8), static_cast<char>(u & 0xFF)}; };
  if (unicode < 0x10000) return unit(unicode);
  unicode -= 0x10000;
  return unit(0xD800 + (unicode >> 10)) + unit(0xDC00 + (unicode & 0x3FF));
}

void TagName(ObjectTable* doc, CPDFDict& dict, const char* key, const std::string& tag) {
  CPDFObject* name = dict.GetValue(doc, key);
  if (!name || !name->IsType(CPDFObject::kName)) return;
  const std::string tagged = tag + "+" + static_cast<CPDFName*>(name)->c_str();
  Put(doc, dict, key, new CPDFName(tagged.c_str()), false);
}

void AddRanges(const CMapFile& cmap, std::vector<std::pair<std::string, std::string>>& ranges) {
  for (const CMapRange& range : cmap.CodespaceRanges()) {
    auto bytes = [&](uint16_t value) {
      return range.length == 1 ? std::string(1, static_cast<char>(value & 0xFF)) : Utf16(value);
    };
    if (range.length == 1 || range.length == 2) ranges.emplace_back(bytes(range.low), bytes(range.high));
  }
  if (ranges.empty() && cmap.UsedCMap()) AddRanges(*cmap.UsedCMap(), ranges);
}

}  // namespace

std::string SubsetTag(const std::string& fontName, const std::set<uint32_t>& glyphs) {
  uint64_t hash = 1469598103934665603ULL;  // FNV-1a
  auto mix = [&](uint8_t byte) { hash = (hash ^ byte) * 1099511628211ULL; };
  for (unsigned char c : fontName) mix(c);
  for (uint32_t glyph : glyphs) {
    for (int shift = 0; shift < 32; shift += 8) mix(static_cast<uint8_t>(glyph >> shift));
  }
  std::string tag;
  for (int i = 0; i < 6; ++i) {
    tag += static_cast<char>('A' + hash % 26);
    hash /= 26;
  }
  return tag;
}

std::string ToUnicodeCMapText(const CMapFile& encoding, const std::set<std::pair<std::string, std::string>>& pairs) {
  std::vector<std::pair<std::string, std::string>> ranges;
  AddRanges(encoding, ranges);
  std::string text =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n";
  text += std::to_string(ranges.size()) + " begincodespacerange\n";
  for (const auto& [low, high] : ranges) text += "<" + Hex(low) + "> <" + Hex(high) + ">\n";
  text += "endcodespacerange\n";
  std::vector<std::pair<std::string, std::string>> entries(pairs.begin(), pairs.end());
  for (size_t start = 0; start < entries.size(); start += kBlockEntries) {
    const size_t count = std::min(kBlockEntries, entries.size() - start);
    text += std::to_string(count) + " beginbfchar\n";
    for (size_t i = start; i < start + count; ++i) {
      text += "<" + Hex(entries[i].first) + "> <" + Hex(entries[i].second) + ">\n";
    }
    text += "endbfchar\n";
  }
  text += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  return text;
}

namespace {

EmbeddingResult Embed(ObjectTable* doc, CPDFDict& type0, const std::string& fontFile, int faceIndex,
                      CMapFile& encoding, const std::map<std::string, uint32_t>& codes) {
  EmbeddingResult result;
  if (codes.empty()) {
    result.why = "no text uses it";
    return result;
  }
  std::unique_ptr<EmbeddableFace> face = fontFile.empty() ? nullptr : EmbeddableFace::Open(fontFile, faceIndex);
  if (!face) {
    result.why = fontFile.empty() ? "no font file to embed" : "the font file cannot be read";
    return result;
  }
  if (!face->EmbeddingAllowed(&result.why)) return result;

  const std::vector<ShownCode> shown = Resolve(doc, *face, encoding, codes);
  std::set<uint32_t> glyphs;
  std::set<std::pair<std::string, std::string>> toUnicode;
  for (const ShownCode& one : shown) {
    if (one.glyph) glyphs.insert(one.glyph);
    if (one.unicode) toUnicode.emplace(one.code, Utf16(one.unicode));
  }
  FontSubset subset;
  if (!face->Subset(glyphs, subset)) {
    result.why = "the subsetter failed";
    return result;
  }

  CPDFDict* cidFont = Descendant(doc, type0);
  CPDFDict* descriptor = DictEntry(doc, *cidFont, "FontDescriptor");
  CPDFStream* program = NewStream(doc, subset.data);
  Put(doc, *program, "Length1", new CPDFInt(static_cast<int32_t>(subset.data.size())), false);
  Put(doc, *descriptor, "FontFile2", program, true);
  // A TrueType program makes the descendant a CIDFontType2, whatever it was.
  Put(doc, *cidFont, "Subtype", new CPDFName("CIDFontType2"), false);
  Put(doc, *cidFont, "CIDToGIDMap", NewStream(doc, CIDToGIDMap(shown, subset)), true);
  // A font's own text map and vertical metrics stay: the document's word on
  // its text and its layout comes first.
  if (!type0.GetValue(doc, "ToUnicode")) {
    Put(doc, type0, "ToUnicode", NewStream(doc, ToUnicodeCMapText(encoding, toUnicode)), true);
  }
  if (encoding.IsVertical() && !cidFont->GetValue(doc, "W2")) {
    Put(doc, *cidFont, "W2", VerticalMetrics(doc, *face, shown, DefaultWidth(doc, *cidFont)), false);
  }

  CPDFObject* base = type0.GetValue(doc, "BaseFont");
  const std::string tag =
      SubsetTag(base && base->IsType(CPDFObject::kName) ? static_cast<CPDFName*>(base)->c_str() : "", glyphs);
  TagName(doc, type0, "BaseFont", tag);
  TagName(doc, *cidFont, "BaseFont", tag);
  TagName(doc, *descriptor, "FontName", tag);

  result.embedded = true;
  result.glyphs = glyphs.size();
  result.fontBytes = subset.data.size();
  result.fontFamily = face->FamilyName();
  return result;
}

}  // namespace

bool EmbedSubset(ObjectTable* doc, CPDFDict& type0, const std::string& fontFile, int faceIndex, CMapFile& encoding,
                 const std::map<std::string, uint32_t>& codes, EmbeddingResult& result) {
  return FontBoundary<bool>(doc, kModule, "EmbedSubset", false, [&] {
    result = Embed(doc, type0, fontFile, faceIndex, encoding, codes);
    return true;
  });
}

}  // namespace koyo
