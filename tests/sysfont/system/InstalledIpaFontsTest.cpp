// The catalogue over the machine's own fonts: the IPA fonts (Debian package
// fonts-ipafont) must be installed.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "koyo/sysfont/CodePage.h"
#include "koyo/sysfont/SystemFontCatalog.h"
#include "tests/sysfont/system/InstalledFont.h"

namespace koyo {
namespace {

std::string FontFile(const char* fullName) { return InstalledFontFile(fullName); }

// Advance of `c` in thousandths of an em, read with FreeType directly.
double AdvanceInThousandths(const std::string& file, FT_ULong c) {
  FT_Library library;
  FT_Face face;
  EXPECT_EQ(FT_Init_FreeType(&library), 0);
  EXPECT_EQ(FT_New_Face(library, file.c_str(), 0, &face), 0);
  FT_Fixed advance = 0;
  EXPECT_EQ(FT_Get_Advance(face, FT_Get_Char_Index(face, c), FT_LOAD_NO_SCALE, &advance), 0);
  const double result = advance * 1000.0 / face->units_per_EM;
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return result;
}

TEST(InstalledIpaFonts, GothicIsShiftJisAndMonospaced) {
  SystemFontCatalog catalog;
  TrueTypeInfo* gothic = catalog.GetTrueTypeInfo("IPAGothic");
  ASSERT_NE(gothic, nullptr) << "is fonts-ipafont installed?";
  EXPECT_EQ(gothic->lfCharSet, kShiftJisCharSet);
  EXPECT_EQ(gothic->lfPitchAndFamily & 1, 1);
  EXPECT_EQ(gothic->tmPitchAndFamily & 1, 0);
  const ABC* a = gothic->GetCharABC('A');
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->abcA + a->abcB + a->abcC, 500);  // half-width in a monospaced Japanese face
  // Found by its Japanese name "IPAゴシック" in Shift-JIS as well.
  EXPECT_EQ(catalog.GetTrueTypeInfo("IPA\x83\x53\x83\x56\x83\x62\x83\x4E"), gothic);
}

TEST(InstalledIpaFonts, PGothicIsProportionalWithScaledWidths) {
  SystemFontCatalog catalog;
  TrueTypeInfo* pgothic = catalog.GetTrueTypeInfo("IPAPGothic");
  ASSERT_NE(pgothic, nullptr) << "is fonts-ipafont installed?";
  EXPECT_EQ(pgothic->lfCharSet, kShiftJisCharSet);
  EXPECT_EQ(pgothic->lfPitchAndFamily & 1, 0);
  EXPECT_EQ(pgothic->tmPitchAndFamily & 1, 1);

  const std::string file = FontFile("IPAPGothic");
  ASSERT_FALSE(file.empty());
  const ABC* a = pgothic->GetCharABC('A');
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->abcA + a->abcB + a->abcC, std::lround(AdvanceInThousandths(file, 'A')));
  // Half-width katakana "ｱ" (code 0xB1) is U+FF71.
  const ABC* ka = pgothic->GetCharABC(0xB1);
  ASSERT_NE(ka, nullptr);
  EXPECT_EQ(ka->abcA + ka->abcB + ka->abcC, std::lround(AdvanceInThousandths(file, 0xFF71)));
}

}  // namespace
}  // namespace koyo
