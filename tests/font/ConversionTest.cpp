// The four text conversions of simple and composite fonts, checked against
// Python's cp932 and euc_jp codecs (the host encoding and EUC-JP), and their
// failures.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FontFixture.h"
#include "koyo/font/CPDFType0Font.h"

namespace koyo {
namespace {

using test::FontTest;

// Lines of "<hex code> <hex unicode>" that a Python codec gives for every
// code it decodes to one character: single bytes, then two-byte codes.
std::vector<std::pair<std::string, uint16_t>> CodecTable(const char* codec) {
  const std::string script =
      "import sys\n"
      "codec = sys.argv[1]\n"
      "lead = list(range(0x81, 0xa0)) + list(range(0xe0, 0xef)) if codec == 'cp932' else range(0xa1, 0xff)\n"
      "for b in list(range(0x20, 0x7f)) + list(range(0xa1, 0xe0) if codec == 'cp932' else []):\n"
      "    print('%02x %04x' % (b, ord(bytes([b]).decode(codec))))\n"
      "for h in lead:\n"
      "    for l in range(0x40, 0xfd):\n"
      "        try: s = bytes([h, l]).decode(codec)\n"
      "        except UnicodeDecodeError: continue\n"
      "        if len(s) == 1 and ord(s) < 0x10000: print('%02x%02x %04x' % (h, l, ord(s)))\n";
  std::vector<std::pair<std::string, uint16_t>> table;
  const std::string path = std::string(::testing::TempDir()) + "/codec.py";
  FILE* out = std::fopen(path.c_str(), "w");
  if (!out) return table;
  std::fputs(script.c_str(), out);
  std::fclose(out);
  FILE* pipe = popen(("/usr/bin/python3 " + path + " " + codec).c_str(), "r");
  if (!pipe) return table;
  char line[64];
  while (std::fgets(line, sizeof line, pipe)) {
    char hex[16] = {};
    unsigned unicode = 0;
    if (std::sscanf(line, "%15s %x", hex, &unicode) != 2) continue;
    std::string code;
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2) {
      code.push_back(static_cast<char>(std::stoi(std::string(hex + i, 2), nullptr, 16)));
    }
    table.emplace_back(code, static_cast<uint16_t>(unicode));
  }
  pclose(pipe);
  return table;
}

class ConversionTest : public FontTest {
protected:
  CPDFFont* Load(const std::string& text) {
    fonts.emplace_back(CPDFFont::Recognize(&doc, ParseValue(text), -1));
    EXPECT_TRUE(fonts.back()) << text;
    return fonts.back().get();
  }
  CPDFFont* Type0(const std::string& encoding) {
    return Load("<< /Type /Font /Subtype /Type0 /BaseFont /Test /Encoding /" + encoding +
                " /DescendantFonts [<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Test /CIDSystemInfo << "
                "/Registry (Adobe) /Ordering (Japan1) /Supplement 2 >> /FontDescriptor << >> >>] >>");
  }
  std::u16string ToUnicode(CPDFFont* font, const std::string& codes) {
    std::vector<uint16_t> out(codes.size() * 2 + 4);
    int32_t n = font->ToUnicode(out.data(), out.size(), reinterpret_cast<const unsigned char*>(codes.data()),
                                codes.size());
    if (n < 0) return u"<failed>";
    return std::u16string(out.begin(), out.begin() + n);
  }
  std::string ToHost(CPDFFont* font, const std::string& codes) {
    std::string out(codes.size() * 2 + 4, '\0');
    int32_t n = font->ToHostEncoding(reinterpret_cast<unsigned char*>(out.data()), out.size(),
                                     reinterpret_cast<const unsigned char*>(codes.data()), codes.size());
    return n < 0 ? "<failed>" : out.substr(0, static_cast<size_t>(n));
  }
  std::string FromUnicode(CPDFFont* font, const std::u16string& text) {
    std::string out(text.size() * 4 + 4, '\0');
    int32_t n = font->FromUnicode(reinterpret_cast<unsigned char*>(out.data()), out.size(),
                                  reinterpret_cast<const uint16_t*>(text.data()), text.size());
    return n < 0 ? "<failed>" : out.substr(0, static_cast<size_t>(n));
  }
  std::string FromHost(CPDFFont* font, const std::string& text) {
    std::string out(text.size() * 2 + 4, '\0');
    int32_t n = font->FromHostEncoding(reinterpret_cast<unsigned char*>(out.data()), out.size(),
                                       reinterpret_cast<const unsigned char*>(text.data()), text.size());
    return n < 0 ? "<failed>" : out.substr(0, static_cast<size_t>(n));
  }
  std::vector<std::unique_ptr<CPDFFont>> fonts;
};

// Every code of code page 932 rows 1 to 92 and the single bytes: a simple
// font without Encoding (Shift-JIS codes) gives the codec's character and
// takes it back, and a Type 0 font over 90ms-RKSJ-H goes to the host encoding
// and back unchanged. Where the code page has two codes for one character
// (NEC and IBM duplicates), the tables keep the lower: the other is skipped.
TEST_F(ConversionTest, ShiftJISCodesAgreeWithTheCp932Codec) {
  const auto table = CodecTable("cp932");
  ASSERT_GT(table.size(), 7000u) << "python3 gave no cp932 table";
  std::map<uint16_t, std::string> lowest;
  for (const auto& [code, unicode] : table) lowest.emplace(unicode, code);
  CPDFFont* simple = Load("<< /Type /Font /Subtype /TrueType /BaseFont /Test >>");
  CPDFFont* rksj = Type0("90ms-RKSJ-H");
  size_t differing = 0;
  auto hex = [](const std::string& code) {
    std::string text;
    char two[3];
    for (unsigned char c : code) text += (std::snprintf(two, sizeof two, "%02X", c), two);
    return text;
  };
  for (const auto& [code, unicode] : table) {
    const std::u16string expected(1, static_cast<char16_t>(unicode));
    const bool kept = lowest[unicode] == code;
    // 90ms-RKSJ-H gives EDB4 (U+663B) the CID of U+6602, whose own code
    // comes back from that CID.
    const bool sharesCID = code == "\xED\xB4";
    const bool ok = kept ? ToUnicode(simple, code) == expected && FromUnicode(simple, expected) == code &&
                               (sharesCID || (ToHost(rksj, code) == code && FromHost(rksj, code) == code))
                         : ToUnicode(simple, code).empty();
    if (!ok && ++differing < 10) ADD_FAILURE() << "code " << hex(code) << (kept ? "" : " (duplicate)");
  }
  EXPECT_EQ(differing, 0u);
}

// EUC-JP text through a Type 0 font over EUC-H: to Unicode as the euc_jp
// codec decodes it. Where characters share a CID (the wave dash and the tilde
// operator, an ideograph and its Kangxi radical) the ordinary one is read.
TEST_F(ConversionTest, EUCCodesAgreeWithTheEucJpCodec) {
  const auto table = CodecTable("euc_jp");
  ASSERT_GT(table.size(), 6000u);
  CPDFFont* euc = Type0("EUC-H");
  size_t same = 0;
  std::string differing;
  for (const auto& [code, unicode] : table) {
    if (code.size() != 2) continue;
    const std::u16string got = ToUnicode(euc, code);
    if (got == std::u16string(1, static_cast<char16_t>(unicode))) {
      ++same;
    } else if (differing.size() < 2000) {
      char line[32];
      std::snprintf(line, sizeof line, " %02X%02X:%04X/%04X", static_cast<unsigned char>(code[0]),
                    static_cast<unsigned char>(code[1]), unicode, got.empty() ? 0 : got[0]);
      differing += line;
    }
  }
  // Every two-byte code the codec knows, but three signs that Adobe-Japan1
  // reads as full-width forms.
  EXPECT_GT(same, 6700u);
  EXPECT_EQ(differing, " A1F1:00A2/FFE0 A1F2:00A3/FFE1 A2CC:00AC/FFE2");

  // The host encoding: each EUC code goes to the cp932 code of the character
  // the euc_jp codec reads, and back.
  std::map<uint16_t, std::string> sjis;
  for (const auto& [code, unicode] : CodecTable("cp932")) sjis.emplace(unicode, code);
  size_t host = 0;
  std::string hostDiffering;
  for (const auto& [code, unicode] : table) {
    auto it = sjis.find(unicode);
    if (code.size() != 2 || it == sjis.end()) continue;
    if (ToHost(euc, code) == it->second && FromHost(euc, it->second) == code) {
      ++host;
    } else if (hostDiffering.size() < 2000) {
      char line[16];
      std::snprintf(line, sizeof line, " %02X%02X", static_cast<unsigned char>(code[0]),
                    static_cast<unsigned char>(code[1]));
      hostDiffering += line;
    }
  }
  EXPECT_GT(host, 6700u);
  EXPECT_EQ(hostDiffering, "");
}

// Letters have a proportional CID through Unicode and a half-width one in the
// Shift-JIS and EUC CMaps: either form finds its code. A character no CMap
// maps reads as nothing, and the text after it is still converted.
TEST_F(ConversionTest, Type0LatinLettersAndUnknownCharacters) {
  const struct {
    const char* encoding;
    std::u16string text;
    std::string codes;
  } cases[] = {
      {"90ms-RKSJ-H", u"A1 \u3042", "A1 \x82\xA0"},
      {"EUC-H", u"A1 \u3042", "A1 \xA4\xA2"},
      {"UniJIS-UCS2-H", u"A1", std::string("\0A\0" "1", 4)},
      {"Identity-H", u"A\u3042", std::string("\0\x22\x03\x4B", 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoding);
    CPDFFont* font = Type0(c.encoding);
    EXPECT_EQ(FromUnicode(font, c.text), c.codes);
    EXPECT_EQ(ToUnicode(font, c.codes), c.text);
    // U+4E02 has no CID in these CMaps.
    EXPECT_EQ(FromUnicode(font, u"\u4E02" + c.text), c.codes);
  }
  // Host text goes to the half-width CID of a letter, which UniJIS-UCS2-H
  // writes through the letter's proportional CID.
  EXPECT_EQ(FromHost(Type0("UniJIS-UCS2-H"), "A\x82\xA0"), std::string("\0A\x30\x42", 4));
  CPDFFont* ucs2 = Type0("UniJIS-UCS2-H");
  EXPECT_EQ(ToUnicode(ucs2, std::string("\x4E\x02\0A", 4)), u"A");
  EXPECT_EQ(ToHost(ucs2, std::string("\x4E\x02\0A", 4)), "A");
}

TEST_F(ConversionTest, TelltaleValues) {
  CPDFFont* rksj = Type0("90ms-RKSJ-H");
  EXPECT_EQ(ToUnicode(rksj, "\x82\xA0" "A"), u"\u3042A");
  EXPECT_EQ(ToHost(rksj, "\x82\xA0" "A"), "\x82\xA0" "A");
  CPDFFont* simple = Load("<< /Type /Font /Subtype /TrueType /BaseFont /Test >>");
  EXPECT_EQ(ToUnicode(simple, "\x88\x9F"), u"\u4E9C");
  EXPECT_EQ(ToUnicode(simple, "\x80" "A"), u"A") << "a byte 80 alone is skipped";
  CPDFFont* differences = Load("<< /Type /Font /Subtype /TrueType /BaseFont /Test /Encoding << /Type /Encoding "
                               "/Differences [65 /B] >> >>");
  EXPECT_EQ(ToUnicode(differences, "A"), u"B");
  EXPECT_EQ(ToHost(differences, "AC"), "BC");
  CPDFFont* identity = Type0("Identity-H");
  // CID 843 is あ (U+3042) in Adobe-Japan1; 90ms-RKSJ gives 82A0 for it.
  EXPECT_EQ(ToUnicode(identity, std::string("\x03\x4B", 2)), u"\u3042");
  EXPECT_EQ(ToHost(identity, std::string("\x03\x4B", 2)), "\x82\xA0");
  EXPECT_EQ(FromHost(identity, "\x82\xA0"), std::string("\x03\x4B", 2));
  CPDFFont* ucs2 = Type0("UniJIS-UCS2-H");
  EXPECT_EQ(ToUnicode(ucs2, std::string("\x65\xE5\x00\x41", 4)), u"\u65E5A");
  // U+65E5 and the radical U+2F47 share one CID: either code shows it.
  EXPECT_EQ(ToUnicode(ucs2, FromUnicode(ucs2, u"\u65E5")), u"\u65E5");
}

TEST_F(ConversionTest, ConversionsThroughAToUnicodeStream) {
  const std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
      "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
      "2 beginbfchar <0001> <3042> <0002> <0041> endbfchar\n"
      "endcmap CMapName currentdict /CMap defineresource pop end end\n";
  CPDFObjRef ref = AddStream("<< >>", cmap);
  CPDFFont* font = Load("<< /Type /Font /Subtype /TrueType /BaseFont /Test /ToUnicode " + std::to_string(ref.GetObjNum()) +
                        " 0 R >>");
  const std::string codes("\0\x01\0\x02", 4);
  EXPECT_EQ(ToUnicode(font, codes), u"\u3042A");
  EXPECT_EQ(ToHost(font, codes), "\x82\xA0" "A");
  EXPECT_EQ(FromUnicode(font, u"A\u3042"), std::string("\0\x02\0\x01", 4));
  // Host text is Shift-JIS: it goes through Unicode to the codes.
  EXPECT_EQ(FromHost(font, "A\x82\xA0"), std::string("\0\x02\0\x01", 4));
}

// A simple font's ToUnicode CMap has one-byte codes, and is often stored
// behind a filter: it is decoded first, and its codes read one byte each.
TEST_F(ConversionTest, OneByteCodesThroughAFilteredToUnicodeStream) {
  const std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
      "1 begincodespacerange <00> <FF> endcodespacerange\n"
      "1 beginbfchar <41> <3042> endbfchar\n1 beginbfrange <61> <63> <0041> endbfrange\n"
      "endcmap CMapName currentdict /CMap defineresource pop end end\n";
  std::string hex;
  for (unsigned char c : cmap) {
    hex += "0123456789ABCDEF"[c >> 4];
    hex += "0123456789ABCDEF"[c & 15];
  }
  CPDFObjRef ref = AddStream("<< /Filter /ASCIIHexDecode >>", hex + ">");
  CPDFFont* font = Load("<< /Type /Font /Subtype /TrueType /BaseFont /Test /ToUnicode " + std::to_string(ref.GetObjNum()) +
                        " 0 R >>");
  EXPECT_EQ(ToUnicode(font, "Acab"), u"\u3042CAB");
  // Back to one byte per code; host text goes through Unicode.
  EXPECT_EQ(FromUnicode(font, u"\u3042CAB"), "Acab");
  EXPECT_EQ(FromHost(font, "\x82\xA0" "CAB"), "Acab");
}

// A ToUnicode CMap over Shift-JIS codes: one-byte and two-byte codes mixed,
// each written back as long as its codespace range says.
TEST_F(ConversionTest, MixedOneAndTwoByteToUnicodeCodes) {
  const std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
      "3 begincodespacerange <00> <80> <8140> <9FFC> <A0> <DF> endcodespacerange\n"
      "1 beginbfrange <20> <7E> <0020> endbfrange\n"
      "2 beginbfrange <829F> <82F1> <3041> <B1> <B5> <FF71> endbfrange\n"
      "endcmap CMapName currentdict /CMap defineresource pop end end\n";
  CPDFObjRef ref = AddStream("<< >>", cmap);
  CPDFFont* font = Load("<< /Type /Font /Subtype /TrueType /BaseFont /Test /ToUnicode " +
                        std::to_string(ref.GetObjNum()) + " 0 R >>");
  const std::string codes = "A\x82\xA0 \xB1\x82\xA2z";
  const std::u16string text = u"A\u3042 \uFF71\u3044z";
  EXPECT_EQ(ToUnicode(font, codes), text);
  EXPECT_EQ(FromUnicode(font, text), codes);
  EXPECT_EQ(FromHost(font, codes), codes);
  EXPECT_EQ(ToHost(font, codes), codes);
}

TEST_F(ConversionTest, FailuresNameTheirCause) {
  const struct {
    std::string font;
    const char* module;
    int32_t type;
    const char* factor;
  } cases[] = {
      {"<< /Type /Font /Subtype /Type0 /BaseFont /T /Encoding /NoSuchCMap /DescendantFonts [] >>", "CPDFType0Font",
       CPDFException::kUser, "undefined CMap: NoSuchCMap"},
      {"<< /Type /Font /Subtype /TrueType /BaseFont /T /Encoding << /BaseEncoding /Nope >> >>", "CPDFFont",
       CPDFException::kUser, "undefined Font Encoding: Nope"},
      {"<< /Type /Font /Subtype /TrueType /BaseFont /T /Encoding 12 >>", "CPDFFont", CPDFException::kInvalidFormat,
       "typecheck: Number"},
  };
  for (const auto& c : cases) {
    CPDFFont* font = Load(c.font);
    ASSERT_TRUE(font);
    EXPECT_EQ(ToUnicode(font, "A"), u"<failed>") << c.font;
    EXPECT_EQ(doc.error.Module, c.module);
    EXPECT_EQ(doc.error.Method, "ToUnicode");
    EXPECT_EQ(doc.error.Type, c.type);
    EXPECT_EQ(doc.error.Factor, c.factor);
    EXPECT_EQ(FromHost(font, "A"), "<failed>");
    EXPECT_EQ(doc.error.Method, "FromHostEncoding");
  }
}

TEST_F(ConversionTest, OutputNeverPassesItsRoom) {
  CPDFFont* rksj = Type0("90ms-RKSJ-H");
  const std::string text = "\x82\xA0\x82\xA2\x82\xA4";
  uint16_t units[4] = {0, 0, 0, 0xBEEF};
  EXPECT_EQ(rksj->ToUnicode(units, 2, reinterpret_cast<const unsigned char*>(text.data()), text.size()), 2);
  EXPECT_EQ(units[2], 0);
  EXPECT_EQ(units[3], 0xBEEF);
  unsigned char bytes[4] = {0, 0, 0, 0xEE};
  EXPECT_EQ(rksj->ToHostEncoding(bytes, 3, reinterpret_cast<const unsigned char*>(text.data()), text.size()), 2);
  EXPECT_EQ(bytes[3], 0xEE);
}

}  // namespace
}  // namespace koyo
