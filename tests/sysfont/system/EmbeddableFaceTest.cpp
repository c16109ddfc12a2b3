// Embedding subsets of the machine's IPA fonts: licence bits, upright and
// vertical glyphs, vertical metrics, and subsets that keep the glyphs asked
// for with their advances.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "koyo/sysfont/EmbeddableFace.h"
#include "tests/sysfont/system/InstalledFont.h"
#include "tests/sysfont/FaceProbe.h"

namespace koyo {
namespace {

// Reads the whole file as binary; a file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Big-endian 32-bit read at `at`; the bytes 00 00 01 2C give 300. The four bytes must lie inside
// `data`.
uint32_t U32(const std::string& data, size_t at) {
  return (uint32_t(uint8_t(data[at])) << 24) | (uint32_t(uint8_t(data[at + 1])) << 16) |
         (uint32_t(uint8_t(data[at + 2])) << 8) | uint32_t(uint8_t(data[at + 3]));
}

// A copy of `font` whose OS/2 fsType is `fsType`, written to a temporary file.
std::string WithFsType(const std::string& font, uint16_t fsType) {
  std::string data = ReadAll(font);
  // numTables is the big-endian 16-bit value at offset 4 of the sfnt header. Table records start
  // at 12 and are 16 bytes each (tag, checksum, offset, length), so record 2 starts at 44. Its
  // offset field is at +8, and fsType is 8 bytes into the OS/2 table.
  const size_t tables = (uint8_t(data[4]) << 8) | uint8_t(data[5]);
  for (size_t i = 0; i < tables; ++i) {
    const size_t record = 12 + 16 * i;
    if (data.compare(record, 4, "OS/2") != 0) continue;
    const size_t at = U32(data, record + 8) + 8;
    data[at] = char(fsType >> 8);
    data[at + 1] = char(fsType & 0xFF);
  }
  // The copy goes to a unique temporary file that the caller must unlink.
  char path[] = "/tmp/kfembedXXXXXX";
  int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
  close(fd);
  return path;
}


// Each test opens face 0 of IPAPMincho afresh; an ASSERT failing in SetUp stops the test before
// its body runs.
class EmbeddableFaceTest : public ::testing::Test {
protected:
  void SetUp() override {
    file_ = InstalledFontFile("IPAPMincho");
    ASSERT_FALSE(file_.empty()) << "the IPA fonts (fonts-ipafont) must be installed";
    face_ = EmbeddableFace::Open(file_, 0);
    ASSERT_NE(face_, nullptr);
  }
  std::string file_;
  std::unique_ptr<EmbeddableFace> face_;
};

TEST_F(EmbeddableFaceTest, VerticalWritingHasItsOwnFormsAndMetrics) {
  // The prolonged sound mark and the ideographic full stop turn in vertical
  // writing; a kanji does not.
  for (uint32_t turning : {0x30FCu, 0x3002u}) {
    // The second argument asks for the vertical form; glyph 0 means the code is not mapped.
    const uint32_t upright = face_->GlyphOf(turning, false);
    ASSERT_NE(upright, 0u);
    EXPECT_NE(face_->GlyphOf(turning, true), upright) << std::hex << turning;
  }
  EXPECT_EQ(face_->GlyphOf(0x6F22, true), face_->GlyphOf(0x6F22, false));
  EXPECT_EQ(face_->GlyphOf(0xE000, false), 0u);  // a private-use code the font leaves out

  const uint32_t kanji = face_->GlyphOf(0x6F22, false);
  // The kanji takes 1000 units in both directions. Its vertical origin must lie strictly between
  // 800 and 1000.
  EXPECT_EQ(face_->VerticalAdvance(kanji), 1000);
  EXPECT_EQ(face_->HorizontalAdvance(kanji), 1000);
  EXPECT_GT(face_->VerticalOriginY(kanji), 800);
  EXPECT_LT(face_->VerticalOriginY(kanji), 1000);
  EXPECT_LT(face_->HorizontalAdvance(face_->GlyphOf('i', false)), 500);  // proportional Latin
}

TEST_F(EmbeddableFaceTest, SubsetKeepsTheGlyphsAskedForWithTheirAdvances) {
  // The three codes give three distinct glyphs, one of them the vertical form, so `newGlyph` must
  // map exactly three old glyph ids to new ones.
  const std::set<uint32_t> glyphs = {face_->GlyphOf(0x3042, false), face_->GlyphOf('i', false),
                                     face_->GlyphOf(0x30FC, true)};
  FontSubset subset;
  ASSERT_TRUE(face_->Subset(glyphs, subset));
  ASSERT_EQ(subset.newGlyph.size(), glyphs.size());

  long glyphCount = 0;
  const std::string original = ReadAll(file_);
  for (auto [old, now] : subset.newGlyph) {
    EXPECT_NE(now, 0u);
    // The advance is read by glyph id from each font's bytes, so an old id and its new id must
    // agree. The third argument receives the subset's glyph count.
    EXPECT_EQ(test::GlyphAdvance(subset.data, now, &glyphCount), test::GlyphAdvance(original, old));
  }
  // Four glyphs and under 16 KiB show that every glyph not asked for was dropped.
  EXPECT_EQ(glyphCount, 4);  // .notdef and the three
  EXPECT_LT(subset.data.size(), 16u * 1024);
}

// The fsType values are the OpenType licence bits: 0x0002 restricted, 0x0004 preview and print,
// 0x0008 editable, 0x0200 bitmap only. `why` stays empty when embedding is allowed.
TEST(EmbeddableFace, LicenceBitsDecideWhetherAFaceMayBeEmbedded) {
  const std::string ipa = InstalledFontFile("IPAMincho");
  ASSERT_FALSE(ipa.empty());
  struct Case {
    uint16_t fsType;
    const char* why;  // null: allowed
  } cases[] = {
      {0x0000, nullptr},
      {0x0004, nullptr},  // preview and print
      {0x0008, nullptr},  // editable
      {0x0002, "its licence forbids embedding"},
      {0x0208, "its licence allows bitmap embedding only"},
  };
  for (const Case& c : cases) {
    const std::string copy = WithFsType(ipa, c.fsType);
    auto face = EmbeddableFace::Open(copy, 0);
    ASSERT_NE(face, nullptr);
    std::string why;
    EXPECT_EQ(face->EmbeddingAllowed(&why), c.why == nullptr) << c.fsType;
    EXPECT_EQ(why, c.why ? c.why : "") << c.fsType;
    // Each case has its own copy, removed once checked.
    unlink(copy.c_str());
  }
}

TEST(EmbeddableFace, WhatIsNotAFontDoesNotOpen) {
  EXPECT_EQ(EmbeddableFace::Open("/nonexistent/font.ttf", 0), nullptr);
  const std::string ipa = InstalledFontFile("IPAMincho");
  // Index 1 asks for a second face that this file does not hold.
  EXPECT_EQ(EmbeddableFace::Open(ipa, 1), nullptr);  // a single-face file has no face 1
  char path[] = "/tmp/kfnotfontXXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // A file that begins with a PDF header is not a font, so Open must refuse it.
  ASSERT_EQ(write(fd, "%PDF-1.4\n", 9), 9);
  close(fd);
  EXPECT_EQ(EmbeddableFace::Open(path, 0), nullptr);
  unlink(path);
}

}  // namespace
}  // namespace koyo
