// The built-in table of Japanese families and the matching of the name forms
// PDF files use against it.
#include "koyo/sysfont/JapaneseFamilies.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace koyo {
namespace {

std::string Printable(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

// How a file may carry a name of the table: as it is, with a style suffix
// after a comma or a hyphen, with Acrobat's subset prefix, with the CMap of a
// Type 0 font after it, and (Japanese names in UTF-16) behind a byte order mark.
struct Decoration {
  const char* what;
  std::string (*apply)(std::string_view);
  bool ascii_only;  // only for names of ASCII letters (a hyphen suffix on Shift-JIS stays ambiguous)
};

const Decoration kDecorations[] = {
    {"as is", [](std::string_view n) { return std::string(n); }, false},
    {"comma style", [](std::string_view n) { return std::string(n) + ",BoldItalic"; }, false},
    {"hyphen style", [](std::string_view n) { return std::string(n) + "-Bold"; }, true},
    {"subset prefix", [](std::string_view n) { return "KXQZAB+" + std::string(n); }, false},
    {"CMap suffix", [](std::string_view n) { return std::string(n) + "-90ms-RKSJ-H"; }, false},
    {"vertical CMap", [](std::string_view n) { return std::string(n) + "-Identity-V"; }, false},
    {"prefix, CMap and style", [](std::string_view n) { return "ABCDEF+" + std::string(n) + "-UniJIS-UCS2-H,Bold"; },
     true},
};

bool IsAscii(std::string_view bytes) {
  for (unsigned char c : bytes) {
    if (c >= 0x80) return false;
  }
  return true;
}

TEST(JapaneseFamilies, EveryFormOfEveryFaceFindsItsClassAndPitch) {
  ASSERT_GT(JapaneseFamilies().size(), 100u);
  size_t checked = 0;
  for (const JapaneseFamily& family : JapaneseFamilies()) {
    ASSERT_FALSE(family.names.empty()) << family.englishName;
    for (const sysfont_data::FamilyName& name : family.names) {
      for (const Decoration& decoration : kDecorations) {
        // UTF-16 names hold NUL bytes: only whole and behind a byte order mark.
        if (name.form == NameForm::kJapaneseUtf16 && std::string_view(decoration.what) != "as is") continue;
        if (decoration.ascii_only && !IsAscii(name.bytes())) continue;
        const std::string written = decoration.apply(name.bytes());
        const JapaneseFamily* found = FindJapaneseFamily(written);
        ASSERT_NE(found, nullptr) << family.englishName << " as " << Printable(written) << " (" << decoration.what
                                  << ")";
        EXPECT_EQ(found->fontClass, family.fontClass) << Printable(written);
        EXPECT_EQ(found->pitch, family.pitch) << Printable(written);
        ++checked;
      }
      if (name.form == NameForm::kJapaneseUtf16) {
        const std::string withMark = "\xFE\xFF" + std::string(name.bytes());
        const JapaneseFamily* found = FindJapaneseFamily(withMark);
        ASSERT_NE(found, nullptr) << family.englishName << " in UTF-16 with a byte order mark";
        EXPECT_EQ(found->fontClass, family.fontClass);
        EXPECT_EQ(found->pitch, family.pitch);
      }
    }
  }
  EXPECT_GT(checked, 0u);
}

// The names the issue of stand-in fonts is about, with what they must be.
TEST(JapaneseFamilies, NamesOfRealFilesHaveTheirClassAndPitch) {
  struct Case {
    const char* name;
    const char* encoding;
    const char* family;
    FontClass fontClass;
    FontPitch pitch;
  };
  const Case cases[] = {
      {"MS-Mincho", "", "MS Mincho", FontClass::kMincho, FontPitch::kFixed},
      {"MSMincho", "", "MS Mincho", FontClass::kMincho, FontPitch::kFixed},
      {"MS Mincho,Bold", "", "MS Mincho", FontClass::kMincho, FontPitch::kFixed},
      {"MS-PGothic,Bold", "", "MS PGothic", FontClass::kGothic, FontPitch::kProportional},
      {"MS-PGothic-Bold", "", "MS PGothic", FontClass::kGothic, FontPitch::kProportional},
      {"\x82\x6C\x82\x72 \x96\xBE\x92\xA9", "", "MS Mincho", FontClass::kMincho, FontPitch::kFixed},  // ＭＳ 明朝
      {"\x82\x6C\x82\x72 \x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E", "", "MS PGothic", FontClass::kGothic,
       FontPitch::kProportional},  // ＭＳ Ｐゴシック
      {"\xEF\xBC\xAD\xEF\xBC\xB3 \xE6\x98\x8E\xE6\x9C\x9D", "", "MS Mincho", FontClass::kMincho,
       FontPitch::kFixed},  // ＭＳ 明朝 in UTF-8
      {"MS-UIGothic", "", "MS UI Gothic", FontClass::kGothic, FontPitch::kProportional},
      {"Ryumin-Light", "", "Ryumin Light", FontClass::kMincho, FontPitch::kProportional},
      {"Ryumin-Light-90ms-RKSJ-H", "90ms-RKSJ-H", "Ryumin Light", FontClass::kMincho, FontPitch::kProportional},
      {"GothicBBB-Medium", "", "Gothic Medium BBB", FontClass::kGothic, FontPitch::kProportional},
      {"GothicBBB-Medium-UniJIS-UCS2-H", "", "Gothic Medium BBB", FontClass::kGothic, FontPitch::kProportional},
      {"HeiseiMin-W3-Identity-H", "Identity-H", "HeiseiMin W3", FontClass::kMincho, FontPitch::kProportional},
      {"KozMinPr6N-Regular", "", "Kozuka Mincho Pr6N R", FontClass::kMincho, FontPitch::kProportional},
      {"KozMinProVI-Regular-UniJIS-UCS2-H", "UniJIS-UCS2-H", "Kozuka Mincho ProVI R", FontClass::kMincho,
       FontPitch::kProportional},
      {"KozGoPr6N-Medium", "", "Kozuka Gothic Pr6N M", FontClass::kGothic, FontPitch::kProportional},
      {"HiraKakuProN-W3", "", "Hiragino Kaku Gothic ProN W3", FontClass::kGothic, FontPitch::kProportional},
      {"HGGothicE", "", "HGGothicE", FontClass::kGothic, FontPitch::kFixed},
      {"HG\xBA\xDE\xBC\xAF\xB8" "E", "", "HGGothicE", FontClass::kGothic, FontPitch::kFixed},  // HGｺﾞｼｯｸE
      {"Meiryo", "", "Meiryo", FontClass::kGothic, FontPitch::kProportional},
      {"YuMincho-Regular", "", "Yu Mincho", FontClass::kMincho, FontPitch::kProportional},
      {"Osaka-Mono", "", "Osaka-Mono", FontClass::kGothic, FontPitch::kFixed},
      {"VL-PGothic-Regular", "", "VL PGothic", FontClass::kGothic, FontPitch::kProportional},
      {"NotoSansMonoCJKjp-Regular", "", "Noto Sans Mono CJK JP", FontClass::kGothic, FontPitch::kFixed},
      // A suffix that names the font's own Encoding, even one the table does not know.
      {"MS-Gothic-MyCMap-H", "MyCMap-H", "MS Gothic", FontClass::kGothic, FontPitch::kFixed},
  };
  for (const Case& c : cases) {
    const JapaneseFamily* found = FindJapaneseFamily(c.name, c.encoding);
    ASSERT_NE(found, nullptr) << Printable(c.name);
    EXPECT_EQ(found->englishName, c.family) << Printable(c.name);
    EXPECT_EQ(found->fontClass, c.fontClass) << Printable(c.name);
    EXPECT_EQ(found->pitch, c.pitch) << Printable(c.name);
  }
}

TEST(JapaneseFamilies, OtherNamesAreNoJapaneseFamily) {
  const char* names[] = {
      "Helvetica", "Helvetica-Bold", "Arial", "Arial,Bold", "ArialMT", "Times-Roman", "TimesNewRomanPSMT",
      "Courier", "Courier-Oblique", "SimSun", "MingLiU", "Batang", "Gulim", "ABCDEF+Helvetica", "Unknown-Font",
      // Near misses: another case, a CMap unknown and not the font's Encoding,
      // a prefix that is not a subset tag.
      "ms-mincho", "MS-Mincho-Foo-H", "abcdef+MS-Mincho", "", "-", "-90ms-RKSJ-H",
      // A CMap alone is no family.
      "90ms-RKSJ-H", "Identity-H",
  };
  for (const char* name : names) {
    EXPECT_EQ(FindJapaneseFamily(name), nullptr) << name;
  }
  EXPECT_EQ(FindJapaneseFamily(std::string(300, 'M') + "-Mincho"), nullptr) << "too long to normalise";
}

TEST(JapaneseFamilies, VariantsComeInOrderOfPreference) {
  EXPECT_EQ(FontNameVariants("ABCDEF+MS-Mincho-90ms-RKSJ-H,Bold", ""),
            (std::vector<std::string>{"MS-Mincho-90ms-RKSJ-H", "MS-Mincho"}));
  EXPECT_EQ(FontNameVariants("MS-Mincho-Bold-Identity-V", "Identity-V"),
            (std::vector<std::string>{"MS-Mincho-Bold-Identity-V", "MS-Mincho-Bold", "MS-Mincho"}));
  // The longest known CMap the name ends with is the one dropped.
  EXPECT_EQ(FontNameVariants("Ryumin-Light-90ms-RKSJ-H", ""),
            (std::vector<std::string>{"Ryumin-Light-90ms-RKSJ-H", "Ryumin-Light"}));
  EXPECT_TRUE(IsKnownCMap("90msp-RKSJ-V"));
  EXPECT_TRUE(IsKnownCMap("Identity-V"));
  EXPECT_FALSE(IsKnownCMap("GBK-EUC-H"));
}

}  // namespace
}  // namespace koyo
