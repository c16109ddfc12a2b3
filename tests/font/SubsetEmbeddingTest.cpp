// Embedding subsets of the fixture fonts in replacement Type 0 fonts: the
// font program holds the glyphs the codes show, the CIDs reach them through
// CIDToGIDMap, ToUnicode gives the text back, and the names carry the tag.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "FontFixture.h"
#include "koyo/font/CPDFType0Font.h"
#include "koyo/font/CPDFType2CIDFont.h"
#include "koyo/filter/StreamFilters.h"
#include "koyo/font/SubsetEmbedding.h"
#include "koyo/object/CPDFNumber.h"
#include "koyo/object/CPDFName.h"
#include "koyo/object/CPDFStream.h"
#include "koyo/resource/CMapFile.h"
#include "tests/sysfont/FaceProbe.h"

namespace koyo {
namespace {

using test::FontTest;


class SubsetEmbeddingTest : public FontTest {
protected:
  void SetUp() override {
    font.reset(CPDFType2CIDFont::CreateFont(&doc, "Kanafix PGothic", ""));
    ASSERT_NE(font, nullptr) << doc.error.Factor;
    cidFont = dynamic_cast<CPDFDict*>(font->GetDescendant());
    ASSERT_NE(cidFont, nullptr);
    info = services.GetTrueTypeInfo("Kanafix PGothic");
    ASSERT_NE(info, nullptr);
    encoding = services.GetCMap("90msp-RKSJ-H");
    ASSERT_NE(encoding, nullptr);
  }
  // The decoded data of the stream under key; every stream the embedding
  // writes is compressed.
  std::string StreamData(CPDFDict& dict, const char* key) {
    auto* stream = dynamic_cast<CPDFStream*>(dict.GetValue(&doc, key));
    EXPECT_NE(stream, nullptr) << key;
    if (!stream) return std::string();
    EXPECT_EQ(NameIn(*stream, "Filter"), "FlateDecode") << key;
    CPDFException error;
    EXPECT_TRUE(DecodeAllFilter(*stream, &error)) << error.Factor;
    return std::string(stream->GetData(), size_t(stream->GetSize()));
  }
  std::string NameIn(CPDFDict& dict, const char* key) {
    auto* name = dynamic_cast<CPDFName*>(dict.GetValue(&doc, key));
    return name ? name->c_str() : "";
  }

  std::unique_ptr<CPDFType0Font> font;
  CPDFDict* cidFont = nullptr;
  TrueTypeInfo* info = nullptr;
  CMapFile* encoding = nullptr;
};

TEST_F(SubsetEmbeddingTest, TheSubsetHoldsTheGlyphsTheCodesShow) {
  // あ, A and half-width ｱ are in the fixture font; 亜 is not.
  // The Unicode values are as the text's conversion gives them; one left at
  // 0 is taken from the UCS-2 CMap.
  const std::map<std::string, uint32_t> codes = {{"\x82\xa0", 0x3042}, {"A", 0x41}, {"\xb1", 0xFF71}, {"\x88\x9f", 0}};
  EmbeddingResult result;
  ASSERT_TRUE(EmbedSubset(&doc, *font, info->WidthSourceFile(), info->WidthSourceIndex(), *encoding, codes, result))
      << doc.error.Factor;
  ASSERT_TRUE(result.embedded) << result.why;
  EXPECT_EQ(result.glyphs, 3u);

  auto* descriptor = dynamic_cast<CPDFDict*>(cidFont->GetValue(&doc, "FontDescriptor"));
  ASSERT_NE(descriptor, nullptr);
  auto* programStream = dynamic_cast<CPDFStream*>(descriptor->GetValue(&doc, "FontFile2"));
  ASSERT_NE(programStream, nullptr);
  auto* length1 = dynamic_cast<CPDFNumber*>(programStream->GetValue(&doc, "Length1"));
  ASSERT_NE(length1, nullptr);
  const std::string program = StreamData(*descriptor, "FontFile2");
  EXPECT_EQ(size_t(length1->GetInt()), program.size());
  long glyphCount = 0;
  test::GlyphAdvance(program, 0, &glyphCount);
  EXPECT_EQ(glyphCount, 4);
  EXPECT_EQ(program.size(), result.fontBytes);

  // CID 843 is あ in Adobe-Japan1, 34 is A (proportional), 343 half-width ｱ.
  const std::string map = StreamData(*cidFont, "CIDToGIDMap");
  auto glyphOf = [&](size_t cid) { return 2 * cid + 1 < map.size() ? (uint8_t(map[2 * cid]) << 8) | uint8_t(map[2 * cid + 1]) : -1; };
  const std::string original = [&] {
    std::string bytes;
    FILE* f = fopen(info->WidthSourceFile().c_str(), "rb");
    char buffer[4096];
    size_t n;
    while (f && (n = fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    if (f) fclose(f);
    return bytes;
  }();
  std::set<int> seen;
  for (size_t cid : {843u, 34u, 343u}) {
    const int glyph = glyphOf(cid);
    ASSERT_GT(glyph, 0) << cid;
    seen.insert(glyph);
  }
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(test::GlyphAdvance(program, uint32_t(glyphOf(843))), test::GlyphAdvance(original, 4));  // あ is glyph 4 of the fixture
  EXPECT_EQ(glyphOf(1), 0);  // a CID no code showed

  const std::string toUnicode = StreamData(*font, "ToUnicode");
  for (const char* line : {"<82A0> <3042>", "<41> <0041>", "<B1> <FF71>", "<889F> <4E9C>", "<00> <80>"}) {
    EXPECT_NE(toUnicode.find(line), std::string::npos) << line << "\n" << toUnicode;
  }
  CMapFile parsed;
  EXPECT_TRUE(parsed.LoadData(toUnicode.data(), toUnicode.size(), true));

  const std::string base = NameIn(*font, "BaseFont");
  ASSERT_EQ(base.size(), std::string("ABCDEF+Kanafix PGothic").size()) << base;
  EXPECT_EQ(base.substr(6), "+Kanafix PGothic");
  EXPECT_EQ(NameIn(*cidFont, "BaseFont"), base);
  EXPECT_EQ(NameIn(*descriptor, "FontName"), base);
}

TEST_F(SubsetEmbeddingTest, VerticalTextGetsTheMetricsEveryReaderNeeds) {
  // Kanafix Gothic's glyphs are one em high with their vertical origin at
  // 880: the CIDFont defaults. The full-width あ (CID 843) needs no entry;
  // the half-width A (CID 264 of 90ms-RKSJ-V) needs one for its x origin,
  // or a reader taking half of DW for it sets it a quarter em off the axis.
  std::unique_ptr<CPDFType0Font> vertical(CPDFType2CIDFont::CreateFont(&doc, "Kanafix Gothic", "90ms-RKSJ-V"));
  ASSERT_NE(vertical, nullptr) << doc.error.Factor;
  TrueTypeInfo* gothic = services.GetTrueTypeInfo("Kanafix Gothic");
  CMapFile* v = services.GetCMap("90ms-RKSJ-V");
  ASSERT_NE(gothic, nullptr);
  ASSERT_NE(v, nullptr);
  EmbeddingResult result;
  ASSERT_TRUE(EmbedSubset(&doc, *vertical, gothic->WidthSourceFile(), gothic->WidthSourceIndex(), *v,
                          {{"A", 0x41}, {"\x82\xa0", 0x3042}}, result))
      << doc.error.Factor;
  ASSERT_TRUE(result.embedded) << result.why;
  EXPECT_EQ(result.glyphs, 2u);
  auto* descendant = dynamic_cast<CPDFDict*>(vertical->GetDescendant());
  ASSERT_NE(descendant, nullptr);
  EXPECT_EQ(test::Written(descendant->GetValue(&doc, "W2")), "[264 [-1000 250 880]]");
}

TEST_F(SubsetEmbeddingTest, AFontNoTextUsesIsLeftAsItWas) {
  EmbeddingResult result;
  ASSERT_TRUE(EmbedSubset(&doc, *font, info->WidthSourceFile(), info->WidthSourceIndex(), *encoding, {}, result));
  EXPECT_FALSE(result.embedded);
  EXPECT_EQ(result.why, "no text uses it");
  EXPECT_EQ(NameIn(*font, "BaseFont"), "Kanafix PGothic");
  EXPECT_EQ(font->GetValue(&doc, "ToUnicode"), nullptr);

  ASSERT_TRUE(EmbedSubset(&doc, *font, "/nonexistent.ttf", 0, *encoding, {{"A", 0x41}}, result));
  EXPECT_FALSE(result.embedded);
  EXPECT_EQ(result.why, "the font file cannot be read");
}

TEST(SubsetTag, SameGlyphsSameTagOtherwiseAnother) {
  const std::string tag = SubsetTag("MS-Mincho", {3, 5, 9});
  ASSERT_EQ(tag.size(), 6u);
  for (char c : tag) EXPECT_TRUE(c >= 'A' && c <= 'Z') << tag;
  EXPECT_EQ(SubsetTag("MS-Mincho", {3, 5, 9}), tag);
  EXPECT_NE(SubsetTag("MS-Mincho", {3, 5, 10}), tag);
  EXPECT_NE(SubsetTag("MS-Gothic", {3, 5, 9}), tag);
}

}  // namespace
}  // namespace koyo
