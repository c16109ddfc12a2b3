/*
 * Tests CMapFile's loading of built-in CMaps by name, its parsing of CMap text with or without the
 * PostScript resource header, and its four conversions between codes, two-byte big-endian CIDs and
 * UTF-16 units. The ToCID and ToCode helpers size an output buffer, run one conversion and trim
 * the buffer to the byte count it returns, so a conversion that stops early shows up as a shorter
 * result. TempDir and CMapDirGuard write CMap files and point the process-wide CMap directory at
 * them, then restore it. Each guard must outlive the loads it covers.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "koyo/platform/ProcessDirs.h"
#include "koyo/resource/CMapFile.h"

namespace koyo {
namespace {

using Bytes = std::vector<unsigned char>;

Bytes ToCID(CMapFile& cmap, const Bytes& codes) {
  // Leaves room for two CID bytes per input byte, plus two; a one-byte code gives a two-byte CID
  // in every case here, so the buffer never limits a result.
  Bytes out(codes.size() * 2 + 2);
  // Trimming to the returned count is what makes an early stop visible: three code bytes that stop
  // at the second leave two bytes, not six.
  out.resize(cmap.CodeToCID(out.data(), out.size(), codes.data(), codes.size()));
  return out;
}

Bytes ToCode(CMapFile& cmap, const Bytes& cids) {
  // A CID takes two input bytes and gives a code of one or two bytes, so one output byte per input
  // byte, plus two, is enough.
  Bytes out(cids.size() + 2);
  out.resize(cmap.CIDToCode(out.data(), out.size(), cids.data(), cids.size()));
  return out;
}

// Restores the process-wide CMap directory a test changes.
class CMapDirGuard {
public:
  // Saves the current directory before replacing it, so the destructor puts back whatever was set
  // before, even an empty one.
  explicit CMapDirGuard(const std::string& dir) : saved_(platform::ProcessCMapDirectory()) {
    platform::SetProcessCMapDirectory(dir);
  }
  ~CMapDirGuard() { platform::SetProcessCMapDirectory(saved_); }

private:
  std::string saved_;
};

class TempDir {
public:
  TempDir() {
    // mkdtemp fills the XXXXXX of pattern in place, so on success pattern itself is the new path.
    std::string pattern = (std::filesystem::temp_directory_path() / "cmaptestXXXXXX").string();
    // On failure path_ stays empty, which each test checks before writing into it.
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal, or an empty path, from throwing out of a
    // destructor.
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  void Write(const std::string& name, const std::string& text) const {
    // Binary mode writes line ends exactly as given; the temporary stream flushes and closes at
    // the end of the statement, before any load reads the file.
    std::ofstream(path_ + "/" + name, std::ios::binary) << text;
  }

private:
  std::string path_;
};

struct BuiltinCase {
  const char* cmap;
  // Input code bytes, and the CIDs they should give as big-endian pairs.
  Bytes codes;
  Bytes cids;
};

class BuiltinConversion : public ::testing::TestWithParam<BuiltinCase> {};

TEST_P(BuiltinConversion, CodesGiveCIDs) {
  const BuiltinCase& c = GetParam();
  CMapFile cmap;
  ASSERT_TRUE(cmap.LoadBuiltin(c.cmap));
  // The first pass fills the caches that the second pass must agree with.
  EXPECT_EQ(ToCID(cmap, c.codes), c.cids);
  // The second pass is served from the caches and must agree.
  EXPECT_EQ(ToCID(cmap, c.codes), c.cids);
}

// A cids list shorter than the codes would give shows where conversion stopped: in the Identity-V
// case the lone trailing byte 07 cannot form a two-byte code, so only two CIDs come out.
INSTANTIATE_TEST_SUITE_P(
    Tables, BuiltinConversion,
    ::testing::Values(
        // 41 in 20-7D (231 + 0x21), 82A0 in 829F-82F1 from 842.
        BuiltinCase{"90ms-RKSJ-H", {0x41, 0x82, 0xA0}, {0x01, 0x08, 0x03, 0x4B}},
        // 80 is in the codespace but no range covers it: conversion stops.
        BuiltinCase{"90ms-RKSJ-H", {0x41, 0x80, 0x41}, {0x01, 0x08}},
        BuiltinCase{"90ms-RKSJ-H", {0x1F, 0x7E}, {0x00, 0xE7, 0x02, 0x77}},
        BuiltinCase{"90msp-RKSJ-H", {0x1F, 0x41}, {0x00, 0x01, 0x00, 0x22}},
        // 8141 from the vertical CMap itself, 8140 through its used CMap.
        BuiltinCase{"90ms-RKSJ-V", {0x81, 0x41, 0x81, 0x40}, {0x1E, 0xCF, 0x02, 0x79}},
        BuiltinCase{"90msp-RKSJ-V", {0x81, 0x42, 0x41}, {0x1E, 0xD0, 0x00, 0x22}},
        BuiltinCase{"UniJIS-UCS2-H", {0x00, 0x5C, 0x00, 0x5D, 0x00, 0x7E}, {0x00, 0x61, 0x00, 0x3E, 0x00, 0x5F}},
        BuiltinCase{"UniJIS-UCS2-H", {0x00, 0x1F, 0x30, 0x42}, {0x00, 0x01, 0x03, 0x4B}},
        BuiltinCase{"UniJIS-UCS2-V", {0x00, 0xB0, 0x00, 0x41}, {0x20, 0x4D, 0x00, 0x22}},
        BuiltinCase{"EUC-H", {0x20, 0x41, 0x8E, 0xA0, 0xA4, 0xA2}, {0x00, 0xE7, 0x01, 0x08, 0x01, 0x46, 0x03, 0x4B}},
        BuiltinCase{"EUC-V", {0xA1, 0xA2, 0x41}, {0x1E, 0xCF, 0x01, 0x08}},
        BuiltinCase{"Identity-H", {0x12, 0x34, 0xFF, 0xFF}, {0x12, 0x34, 0xFF, 0xFF}},
        BuiltinCase{"Identity-V", {0x00, 0x01, 0x20, 0x4D, 0x07}, {0x00, 0x01, 0x20, 0x4D}}));

TEST(CMapBuiltin, HeaderValues) {
  struct Row {
    const char* name;
    const char* ordering;
    int supplement;
    int wmode;
    const char* used;
  };
  // EUC-V is expected to report supplement 0 while EUC-H, which it uses, reports 1: each CMap
  // gives the values of its own header.
  const Row rows[] = {{"Identity-H", "Identity", 0, 0, ""},     {"Identity-V", "Identity", 0, 1, "Identity-H"},
                      {"90ms-RKSJ-H", "Japan1", 2, 0, ""},      {"90ms-RKSJ-V", "Japan1", 2, 1, "90ms-RKSJ-H"},
                      {"90msp-RKSJ-H", "Japan1", 2, 0, ""},     {"90msp-RKSJ-V", "Japan1", 2, 1, "90msp-RKSJ-H"},
                      {"EUC-H", "Japan1", 1, 0, ""},            {"EUC-V", "Japan1", 0, 1, "EUC-H"},
                      {"UniJIS-UCS2-H", "Japan1", 2, 0, ""},    {"UniJIS-UCS2-V", "Japan1", 2, 1, "UniJIS-UCS2-H"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    CMapFile cmap;
    ASSERT_TRUE(cmap.LoadBuiltin(r.name));
    EXPECT_EQ(cmap.Name(), r.name);
    EXPECT_EQ(cmap.Registry(), "Adobe");
    EXPECT_EQ(cmap.Ordering(), r.ordering);
    EXPECT_EQ(cmap.Supplement(), r.supplement);
    EXPECT_EQ(cmap.WritingMode(), r.wmode);
    EXPECT_EQ(cmap.UsedCMapName(), r.used);
    // The vertical CMaps name a used horizontal CMap and must have it loaded; the horizontal ones
    // name none and have none.
    EXPECT_EQ(cmap.UsedCMap() != nullptr, *r.used != '\0');
    if (cmap.Ordering() == "Japan1") {
      for (const CMapRange& range : cmap.CIDRanges()) ASSERT_LE(range.lastCID, 8719);
    }
  }
  CMapFile unknown;
  // A name that is not built in fails.
  EXPECT_FALSE(unknown.LoadBuiltin("90pv-RKSJ-H"));
  // Lookup is case-sensitive: only the final letter differs from a built-in name.
  EXPECT_FALSE(unknown.LoadBuiltin("90ms-RKSJ-h"));
}

TEST(CMapBuiltin, CodespacesOfHorizontalCMaps) {
  CMapFile sjis;
  ASSERT_TRUE(sjis.LoadBuiltin("90ms-RKSJ-H"));
  ASSERT_EQ(sjis.CodespaceRanges().size(), 4u);
  // The second range covers two-byte codes from 8140 to 9FFC, while the third range takes one-byte
  // codes.
  EXPECT_EQ(sjis.CodespaceRanges()[1].low, 0x8140);
  EXPECT_EQ(sjis.CodespaceRanges()[1].high, 0x9FFC);
  EXPECT_EQ(sjis.CodespaceRanges()[1].length, 2);
  EXPECT_EQ(sjis.CodespaceRanges()[2].length, 1);
  ASSERT_EQ(sjis.NotdefRanges().size(), 1u);
  EXPECT_EQ(sjis.NotdefRanges()[0].firstCID, 231);
  CMapFile uni;
  ASSERT_TRUE(uni.LoadBuiltin("UniJIS-UCS2-H"));
  // The two ranges stop at D7FF and resume at E000, so codes from D800 to DFFF fall in neither.
  ASSERT_EQ(uni.CodespaceRanges().size(), 2u);
  EXPECT_EQ(uni.CodespaceRanges()[0].high, 0xD7FF);
  EXPECT_EQ(uni.CodespaceRanges()[1].low, 0xE000);
}

TEST(CMapConversion, CIDsBackToCodes) {
  CMapFile cmap;
  // Loading a vertical CMap lets CIDToCode search both its own ranges and those of its used
  // horizontal CMap.
  ASSERT_TRUE(cmap.LoadBuiltin("90ms-RKSJ-V"));
  // 264 -> 41 (one byte, through the used CMap), 7887 -> 8141, 843 -> 82A0.
  EXPECT_EQ(ToCode(cmap, {0x01, 0x08, 0x1E, 0xCF, 0x03, 0x4B}), (Bytes{0x41, 0x81, 0x41, 0x82, 0xA0}));
  // An unmapped CID (9000) is skipped; an odd trailing byte is ignored.
  EXPECT_EQ(ToCode(cmap, {0x23, 0x28, 0x01, 0x08, 0x03}), (Bytes{0x41}));
}

TEST(CMapConversion, OutputLimitIsKept) {
  CMapFile cmap;
  ASSERT_TRUE(cmap.LoadBuiltin("90ms-RKSJ-H"));
  Bytes codes{0x41, 0x42, 0x43};
  unsigned char out[5] = {0, 0, 0, 0, 0xAA};
  // Room for 3 bytes holds one two-byte CID but not two, since the second would need bytes 2 and
  // 3, so CodeToCID stops at 2 bytes instead of writing past the limit.
  EXPECT_EQ(cmap.CodeToCID(out, 3, codes.data(), codes.size()), 2u);
  // The sentinel past the limit shows nothing was written there.
  EXPECT_EQ(out[4], 0xAA);
  unsigned char code[3] = {0, 0, 0xAA};
  Bytes cids{0x03, 0x4B};  // needs two bytes
  // CID 843 needs the two-byte code 82A0; with room for one byte nothing is written and 0 is
  // returned.
  EXPECT_EQ(cmap.CIDToCode(code, 1, cids.data(), cids.size()), 0u);
  EXPECT_EQ(code[2], 0xAA);
}

// CIDToUnicode reads a CID through the code that maps to it, up to the highest
// CID the CMap maps: the last one of the last range still reads, one past it
// and far past it read as nothing.
TEST(CMapConversion, UnicodeOfCIDsUpToTheHighestMapped) {
  // The ranges give CIDs 100 to 102 for 3042 to 3044, and 65533 to 65535 for FF10 to FF12; the
  // last of these is the largest value two CID bytes can hold.
  const std::string body =
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n"
      "2 begincidrange\n<3042> <3044> 100\n<FF10> <FF12> 65533\nendcidrange\n";
  CMapFile wide;
  ASSERT_TRUE(wide.LoadData(body.data(), body.size(), true));
  // Traced: 100 gives 3042, 102 gives 3044, 103 lies between the ranges and gives nothing, 65533
  // gives FF10 and 65535 gives FF12, so 8 of the 10 output bytes are used.
  Bytes cids{0x00, 0x64, 0x00, 0x66, 0x00, 0x67, 0xFF, 0xFD, 0xFF, 0xFF};
  Bytes out(cids.size());
  out.resize(wide.CIDToUnicode(out.data(), out.size(), cids.data(), cids.size()));
  EXPECT_EQ(out, (Bytes{0x30, 0x42, 0x30, 0x44, 0xFF, 0x10, 0xFF, 0x12}));

  const std::string low =
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n"
      "1 begincidrange\n<3042> <3044> 100\nendcidrange\n";
  CMapFile narrow;
  ASSERT_TRUE(narrow.LoadData(low.data(), low.size(), true));
  // Here the highest mapped CID is 102: it gives 3044, while 103, 4096 and 65535 all lie past it
  // and give nothing.
  Bytes past{0x00, 0x66, 0x00, 0x67, 0x10, 0x00, 0xFF, 0xFF};
  Bytes text(past.size());
  text.resize(narrow.CIDToUnicode(text.data(), text.size(), past.data(), past.size()));
  EXPECT_EQ(text, (Bytes{0x30, 0x44}));
}

// A ToUnicode-style body with no resource header line: a one-byte bfchar source, a two-byte one,
// and a bfrange mapping 0010 to 0012 onto 0061 to 0063.
const char kToUnicodeBody[] =
    "/CIDInit /ProcSet findresource begin\n"
    "begincmap\n"
    "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
    "/CMapName /Adobe-Identity-UCS def\n"
    "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n"
    "2 beginbfchar\n<20> <0041>\n<0003> <3042>\nendbfchar\n"
    "1 beginbfrange\n<0010> <0012> <0061>\nendbfrange\n"
    "endcmap\n";

TEST(CMapParse, HeaderRequiredOnlyWithoutSkipFlag) {
  std::string body = kToUnicodeBody;
  CMapFile encoding;
  // Without the skip flag the header is required, so the bare body is refused.
  EXPECT_FALSE(encoding.LoadData(body.data(), body.size(), false));
  CMapFile toUnicode;
  ASSERT_TRUE(toUnicode.LoadData(body.data(), body.size(), true));
  EXPECT_EQ(toUnicode.Name(), "Adobe-Identity-UCS");
  EXPECT_EQ(toUnicode.Registry(), "Adobe");
  EXPECT_EQ(toUnicode.Ordering(), "UCS");
  // A CRLF after kHeader is accepted as its line end.
  std::string withHeader = std::string(CMapFile::kHeader) + "\r\n" + body;
  CMapFile both;
  EXPECT_TRUE(both.LoadData(withHeader.data(), withHeader.size(), false));
  EXPECT_EQ(both.BFChars().size(), 2u);
  // A header whose text differs from kHeader is refused, even by an object that loaded
  // successfully a moment before.
  std::string wrongHeader = "%!PS-Adobe-3.0 Resource-CMap \n" + body;
  EXPECT_FALSE(both.LoadData(wrongHeader.data(), wrongHeader.size(), false));
  // Empty input fails.
  EXPECT_FALSE(both.LoadData("", 0, false));
}

TEST(CMapParse, BFEntriesAndUnicodeConversions) {
  std::string body = kToUnicodeBody;
  CMapFile cmap;
  ASSERT_TRUE(cmap.LoadData(body.data(), body.size(), true));
  ASSERT_EQ(cmap.BFChars().size(), 2u);
  // A one-byte source counts as that byte followed by 00.
  EXPECT_EQ(cmap.BFChars()[0].low, 0x2000);
  EXPECT_EQ(cmap.BFChars()[0].firstDest, 0x0041);
  ASSERT_EQ(cmap.BFRanges().size(), 1u);
  // Derived from the range: 0061 plus the span of 0012 minus 0010 gives 0063.
  EXPECT_EQ(cmap.BFRanges()[0].lastDest, 0x0063);

  // Traced: 2000 gives 0041, 0011 lies in 0010 to 0012 and gives 0061 plus 1, which is 0062, 0003
  // gives 3042, 0004 gives nothing, and 0010 gives 0061.
  Bytes codes{0x20, 0x00, 0x00, 0x11, 0x00, 0x03, 0x00, 0x04, 0x00, 0x10};
  Bytes out(codes.size());
  out.resize(cmap.CodeToUnicode(out.data(), out.size(), codes.data(), codes.size()));
  // 0004 is unmapped: it gives nothing, and the codes after it still count.
  EXPECT_EQ(out, (Bytes{0x00, 0x41, 0x00, 0x62, 0x30, 0x42, 0x00, 0x61}));

  // The reverse skips unmapped values and ignores an odd trailing byte.
  Bytes text{0x00, 0x63, 0x12, 0x34, 0x30, 0x42, 0x00};
  Bytes back(text.size());
  back.resize(cmap.UnicodeToCode(back.data(), back.size(), text.data(), text.size()));
  // Traced: 0063 is 0061 plus 2, so it goes back to 0010 plus 2, which is 0012; 1234 has no code;
  // 3042 goes back to 0003; the lone 00 is dropped.
  EXPECT_EQ(back, (Bytes{0x00, 0x12, 0x00, 0x03}));
}

// ToUnicode CMaps read their codes as long as their codespace ranges say: a
// simple font's have one-byte codes, a Shift-JIS one mixes one and two. The
// reverse writes each code as long again.
TEST(CMapParse, UnicodeOfCodesByCodespace) {
  struct Case {
    const char* name;
    std::string codespace;
    std::string entries;
    Bytes codes;
    Bytes units;
    // The code reading of each code is as long as the codespace says, so back can differ in length
    // from codes even when it maps the same characters.
    Bytes back;  // the codes of units
  };
  const std::string oneByte = "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
  // In the mixed case 82A0 is read as two bytes because 82 lies above the one-byte range 00 to 80,
  // and it falls in 829F to 82A1 from 3041, so it gives 3042.
  const Case cases[] = {
      {"one-byte codes", oneByte,
       "1 beginbfchar\n<41> <3042>\nendbfchar\n1 beginbfrange\n<61> <63> <0041>\nendbfrange\n",
       {0x41, 0x61, 0x63, 0x62}, {0x30, 0x42, 0x00, 0x41, 0x00, 0x43, 0x00, 0x42}, {0x41, 0x61, 0x63, 0x62}},
      {"an unmapped one-byte code gives nothing", oneByte, "1 beginbfrange\n<61> <63> <0041>\nendbfrange\n",
       {0x61, 0x99, 0x62}, {0x00, 0x41, 0x00, 0x42}, {0x61, 0x62}},
      // 0044 lies past the range's three one-byte codes, though the range's
      // sources (6100 to 6300 as kept) span more than three values.
      {"one-byte range ends at its last code", oneByte, "1 beginbfrange\n<61> <63> <0041>\nendbfrange\n", {},
       {0x00, 0x44}, {}},
      {"one and two bytes mixed",
       "2 begincodespacerange\n<00> <80>\n<8140> <9FFC>\nendcodespacerange\n",
       "2 beginbfchar\n<41> <0041>\n<8140> <3000>\nendbfchar\n1 beginbfrange\n<829F> <82A1> <3041>\nendbfrange\n",
       {0x41, 0x81, 0x40, 0x82, 0xA0, 0x41}, {0x00, 0x41, 0x30, 0x00, 0x30, 0x42, 0x00, 0x41},
       {0x41, 0x81, 0x40, 0x82, 0xA0, 0x41}},
      {"a byte outside the codespace gives nothing", "1 begincodespacerange\n<00> <7F>\nendcodespacerange\n",
       "1 beginbfchar\n<41> <0041>\nendbfchar\n", {0x41, 0x90, 0x41}, {0x00, 0x41, 0x00, 0x41}, {0x41, 0x41}},
      {"two-byte codes", "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n",
       "1 beginbfchar\n<0003> <3042>\nendbfchar\n", {0x00, 0x03, 0x00}, {0x30, 0x42}, {0x00, 0x03}},
      {"a two-byte code cut short ends the text", "1 begincodespacerange\n<8140> <9FFC>\nendcodespacerange\n",
       "1 beginbfchar\n<8140> <3000>\nendbfchar\n", {0x81, 0x40, 0x81}, {0x30, 0x00}, {0x81, 0x40}},
      {"without codespace ranges, two bytes", "", "1 beginbfchar\n<0003> <3042>\nendbfchar\n",
       {0x00, 0x03, 0x41}, {0x30, 0x42}, {0x00, 0x03}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = "begincmap\n" + c.codespace + c.entries + "endcmap\n";
    CMapFile cmap;
    ASSERT_TRUE(cmap.LoadData(text.data(), text.size(), true));
    // Two output bytes per code byte leaves room for one UTF-16 unit even for each one-byte code.
    Bytes out(c.codes.size() * 2);
    out.resize(cmap.CodeToUnicode(out.data(), out.size(), c.codes.data(), c.codes.size()));
    // A case with no codes checks only the reverse direction; its units are not produced by any
    // code.
    if (!c.codes.empty()) {
      EXPECT_EQ(out, c.units);
    }
    Bytes back(c.units.size());
    back.resize(cmap.UnicodeToCode(back.data(), back.size(), c.units.data(), c.units.size()));
    EXPECT_EQ(back, c.back);
  }
}

TEST(CMapParse, EntriesTitleAndHeaderValues) {
  std::string text = std::string(CMapFile::kHeader) +
                     "\n%%Title: (Test-H Acme Roman 3)\n"
                     "% a comment with begincidrange in it\n"
                     "/CMapName /Named#2DH def\n"
                     "/CMapVersion 11.006 def\n"
                     "/WMode 1 def\n"
                     "/CMapType 1\n"
                     "3 begincidrange\n"
                     "<20> <7e> 1\n"
                     "<8140> <41> 500\n"          // codes of different lengths: unusable
                     "<8141> <8150>\n"            // incomplete: dropped
                     "600\n"
                     "<8160> <8170> 700 endcidrange\n"
                     "<90> <90> 5\n"              // outside a block: ignored
                     "%%EOF\n"
                     "1 begincidrange\n<91> <91> 6\nendcidrange\n";
  CMapFile cmap;
  ASSERT_TRUE(cmap.LoadData(text.data(), text.size(), false));
  // The #2D escape in the name is read as a hex byte.
  EXPECT_EQ(cmap.Name(), "Named-H");
  // With no CIDSystemInfo entries, registry, ordering and supplement come from the three words
  // after the name in the %%Title line.
  EXPECT_EQ(cmap.Registry(), "Acme");
  EXPECT_EQ(cmap.Ordering(), "Roman");
  EXPECT_EQ(cmap.Supplement(), 3);
  // A fractional CMapVersion keeps only its integer part.
  EXPECT_EQ(cmap.Version(), 11);
  EXPECT_EQ(cmap.WritingMode(), 1);
  // The block keeps the 20 to 7E entry, the mixed-length 8140 to 41 entry, and the entry ended by
  // endcidrange on its own line; the entry split over two lines is dropped, and entries outside a
  // block or after %%EOF are never read.
  ASSERT_EQ(cmap.CIDRanges().size(), 3u);
  // The mixed-length entry is kept with length 0, which no code can match.
  EXPECT_EQ(cmap.CIDRanges()[1].length, 0);
  EXPECT_EQ(cmap.CIDRanges()[2].firstCID, 700);
  // 700 plus the span of 8170 minus 8160, which is 16.
  EXPECT_EQ(cmap.CIDRanges()[2].lastCID, 716);
  // 8165 is 5 past 8160, so it gives CID 705, which is 02C1.
  EXPECT_EQ(ToCID(cmap, {0x81, 0x65}), (Bytes{0x02, 0xC1}));
  // 8140 is covered only by the length-0 entry, so it gives nothing.
  EXPECT_TRUE(ToCID(cmap, {0x81, 0x40}).empty());
  EXPECT_TRUE(ToCID(cmap, {0x90}).empty());
  EXPECT_TRUE(ToCID(cmap, {0x91}).empty());
}

TEST(CMapParse, CIDSystemInfoReplacesTitleOnlyWhenComplete) {
  std::string head = std::string(CMapFile::kHeader) + "\n%%Title: (T-H Adobe Japan1 1)\n";
  std::string complete = head + "/Registry (Ad\\(o\\)be) def /Ordering (Korea1) def /Supplement 2 def\n";
  CMapFile a;
  // A CIDSystemInfo with all three values replaces the title's values, and the escaped parentheses
  // in the string are unescaped.
  ASSERT_TRUE(a.LoadData(complete.data(), complete.size(), false));
  EXPECT_EQ(a.Registry(), "Ad(o)be");
  EXPECT_EQ(a.Ordering(), "Korea1");
  EXPECT_EQ(a.Supplement(), 2);
  std::string partial = head + "/Registry (X) def /Ordering (Y) def\n";
  CMapFile b;
  // Without a Supplement the entries are incomplete and the title's three values stay.
  ASSERT_TRUE(b.LoadData(partial.data(), partial.size(), false));
  EXPECT_EQ(b.Registry(), "Adobe");
  EXPECT_EQ(b.Ordering(), "Japan1");
  EXPECT_EQ(b.Supplement(), 1);
}

TEST(CMapParse, BFRangeWithArrayDestinationIsDropped) {
  std::string text =
      "1 beginbfrange\n<0001> <0002> [<0041> <0042>]\n<0005> <0006> <0061>\nendbfrange\n";
  CMapFile cmap;
  ASSERT_TRUE(cmap.LoadData(text.data(), text.size(), true));
  // The entry with an array destination is dropped, and the entry after it is still read.
  ASSERT_EQ(cmap.BFRanges().size(), 1u);
  EXPECT_EQ(cmap.BFRanges()[0].low, 0x0005);
}

TEST(CMapUse, UsedCMapFromDirectoryAndCycles) {
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string h = std::string(CMapFile::kHeader) + "\n";
  dir.Write("Base-H", h + "1 begincidrange\n<41> <42> 10\nendcidrange\n");
  dir.Write("Top-V", h + "/Base-H usecmap\n1 begincidrange\n<42> <42> 99\nendcidrange\n");
  dir.Write("Self-H", h + "/CMapName /Self-H def\n/Self-H usecmap\n");
  dir.Write("Loop-A", h + "/Loop-B usecmap\n");
  dir.Write("Loop-B", h + "/Loop-C usecmap\n");
  dir.Write("Loop-C", h + "/Loop-A usecmap\n");
  dir.Write("Missing-V", h + "/No-Such-CMap usecmap\n");
  // A file in the directory takes precedence over the built-in of the same name.
  dir.Write("90ms-RKSJ-H", h + "1 begincidrange\n<41> <41> 7\nendcidrange\n");
  // The directory is set with a trailing slash.
  CMapDirGuard guard(dir.path() + "/");

  CMapFile top;
  ASSERT_TRUE(top.LoadByName("Top-V"));
  ASSERT_NE(top.UsedCMap(), nullptr);
  // 41 comes from Base-H as 10, while 42 comes from Top-V's own range as 99 rather than Base-H's
  // 11: the CMap's own ranges are searched before its used CMap.
  EXPECT_EQ(ToCID(top, {0x41, 0x42}), (Bytes{0x00, 0x0A, 0x00, 0x63}));

  CMapFile self, loop, missing;
  // A CMap that uses itself, a cycle of three through Loop-B and Loop-C, and a used CMap found
  // nowhere all make the load fail.
  EXPECT_FALSE(self.LoadByName("Self-H"));
  EXPECT_FALSE(loop.LoadByName("Loop-A"));
  EXPECT_FALSE(missing.LoadByName("Missing-V"));
  std::string loopText = h + "/CMapName /Loop-B def\n/Loop-C usecmap\n";
  // The cycle is caught even when the first CMap comes from memory: Loop-B leads to Loop-C, then
  // to Loop-A and back to Loop-B.
  EXPECT_FALSE(loop.LoadData(loopText.data(), loopText.size(), false));

  CMapFile overridden;
  ASSERT_TRUE(overridden.LoadByName("90ms-RKSJ-H"));
  EXPECT_EQ(ToCID(overridden, {0x41}), (Bytes{0x00, 0x07}));
  // The built-in vertical CMap loads its used CMap by name, so it uses the file too.
  CMapFile vertical;
  ASSERT_TRUE(vertical.LoadByName("90ms-RKSJ-V"));
  // 8141 comes from the built-in vertical CMap's own range, while 41 comes from the file's
  // 90ms-RKSJ-H and gives 7.
  EXPECT_EQ(ToCID(vertical, {0x81, 0x41, 0x41}), (Bytes{0x1E, 0xCF, 0x00, 0x07}));

  // Names that are paths never reach the file system; unknown names fail.
  CMapFile other;
  // The name is built to climb out of the directory and back in to the real Base-H, so only a
  // refusal of path names makes this fail.
  EXPECT_FALSE(other.LoadByName("../" + dir.path().substr(dir.path().rfind('/') + 1) + "/Base-H"));
  EXPECT_FALSE(other.LoadByName("Nothing-H"));
}

TEST(CMapUse, BareNameInCurrentDirectoryWithoutCMapDirectory) {
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  dir.Write("Local-H", std::string(CMapFile::kHeader) + "\n1 begincidrange\n<30> <30> 17\nendcidrange\n");
  // An empty CMap directory makes bare names resolve against the current working directory.
  CMapDirGuard guard("");
  std::string saved = std::filesystem::current_path().string();
  std::filesystem::current_path(dir.path());
  CMapFile local, builtin;
  bool loaded = local.LoadByName("Local-H");
  bool fallback = builtin.LoadByName("EUC-H");
  // The working directory is restored before any ASSERT can return early; otherwise the process
  // would be left inside the directory that TempDir then deletes.
  std::filesystem::current_path(saved);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(ToCID(local, {0x30}), (Bytes{0x00, 0x11}));
  // A built-in name still loads when no file of that name is found.
  EXPECT_TRUE(fallback);
}

TEST(CMapFileLoad, MissingFileAndDirectory) {
  CMapFile cmap;
  EXPECT_FALSE(cmap.LoadFile("/nonexistent/cmap", false));
  // A directory is not a CMap file, even with the header check skipped.
  EXPECT_FALSE(cmap.LoadFile("/tmp", true));
}

// Every prefix of a real CMap text, and the text with bytes flipped, must load
// or fail without reading out of bounds; conversions over the result must stay
// within the output buffer.
TEST(CMapRobustness, TruncatedAndDamagedInput) {
  // The text combines a header, a ToUnicode body, a cidrange block and a notdefrange block, so
  // every kind of block gets cut at every byte.
  std::string text = std::string(CMapFile::kHeader) + "\n" + kToUnicodeBody +
                     "2 begincidrange\n<8140> <817e> 633\n<20> <7e> 1\nendcidrange\n"
                     "1 beginnotdefrange\n<00> <1f> 1\nendnotdefrange\n";
  Bytes probe{0x81, 0x40, 0x20, 0x41, 0x00, 0x10, 0xFF};
  // n runs to text.size() inclusive, so the whole text is one of the inputs.
  for (size_t n = 0; n <= text.size(); ++n) {
    std::vector<char> copy(text.begin(), text.begin() + static_cast<long>(n));
    for (int mode = 0; mode < 2; ++mode) {
      CMapFile cmap;
      // Prefixes that fail to load are passed over; only those that load must convert within
      // bounds.
      if (!cmap.LoadData(copy.data(), copy.size(), mode == 1)) continue;
      Bytes out(2 * probe.size());
      // Each conversion's byte count must stay within the buffer it was given.
      ASSERT_LE(cmap.CodeToCID(out.data(), out.size(), probe.data(), probe.size()), out.size());
      ASSERT_LE(cmap.CIDToCode(out.data(), out.size(), probe.data(), probe.size()), out.size());
      ASSERT_LE(cmap.CodeToUnicode(out.data(), out.size(), probe.data(), probe.size()), out.size());
      ASSERT_LE(cmap.UnicodeToCode(out.data(), out.size(), probe.data(), probe.size()), out.size());
    }
    if (n < text.size()) {
      std::string damaged = text;
      // XOR with 0x5A changes one byte at each position in turn; the load result is ignored,
      // because the input only has to be handled without reading outside it.
      damaged[n] = static_cast<char>(damaged[n] ^ 0x5A);
      CMapFile cmap;
      cmap.LoadData(damaged.data(), damaged.size(), true);
    }
  }
  // A line far longer than a line buffer and a huge announced count.
  std::string longLine = std::string(5000, '<') + "\n99999999 begincidrange\n<41> <41> 3\nendcidrange\n";
  CMapFile cmap;
  ASSERT_TRUE(cmap.LoadData(longLine.data(), longLine.size(), true));
  EXPECT_EQ(ToCID(cmap, {0x41}), (Bytes{0x00, 0x03}));
}

}  // namespace
}  // namespace koyo

namespace koyo {
namespace {

// Overlapping ranges: the first one in list order wins, whatever the code order.
TEST(CMapSearch, FirstRangeInListOrderWins) {
  std::string text =
      "5 begincidrange\n"
      "<8140> <8150> 1000\n"
      "<30> <39> 100\n"
      "<81> <81> 2\n"
      "<35> <35> 7\n"
      "<20> <7f> 300\n"
      "endcidrange\n"
      "2 beginbfrange\n<0001> <0010> <0100>\n<0005> <0005> <0041>\nendbfrange\n"
      "1 beginbfchar\n<0005> <0102>\nendbfchar\n";
  CMapFile cmap;
  ASSERT_TRUE(cmap.LoadData(text.data(), text.size(), true));
  // Traced: 35 lies in 30 to 39 first and gives 105, which is 0069, not the later 35-only range's
  // 7; 3A gives 300 plus 1A, which is 326 or 0146; 8141 gives 1000 plus 1, which is 1001 or 03E9.
  EXPECT_EQ(ToCID(cmap, {0x35, 0x3A, 0x81, 0x41}), (Bytes{0x00, 0x69, 0x01, 0x46, 0x03, 0xE9}));
  // A lone 81 cannot form 8141, so it is read as one byte and finds the 81-only range.
  EXPECT_EQ(ToCID(cmap, {0x81}), (Bytes{0x00, 0x02}));
  // CID 105 lies in 30-39 (from 100) and nowhere else; CID 7 only in 35-35.
  EXPECT_EQ(ToCode(cmap, {0x00, 0x69, 0x00, 0x07}), (Bytes{0x35, 0x35}));
  // bfchars are searched before bfranges.
  Bytes codes{0x00, 0x05, 0x00, 0x06};
  Bytes out(4);
  out.resize(cmap.CodeToUnicode(out.data(), out.size(), codes.data(), codes.size()));
  // 0005 takes the bfchar's 0102 over both bfranges; 0006 is 0100 plus 5, which is 0105.
  EXPECT_EQ(out, (Bytes{0x01, 0x02, 0x01, 0x05}));
  Bytes text2{0x01, 0x02, 0x00, 0x41};
  Bytes back(4);
  back.resize(cmap.UnicodeToCode(back.data(), back.size(), text2.data(), text2.size()));
  // 0102 goes back through the bfchar to 0005; 0041 lies only in the second bfrange, whose one
  // source is also 0005.
  EXPECT_EQ(back, (Bytes{0x00, 0x05, 0x00, 0x05}));
}

}  // namespace
}  // namespace koyo
