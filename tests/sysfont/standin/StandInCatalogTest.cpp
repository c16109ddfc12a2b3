// Stand-ins of the catalogue over the Japanese fixtures of
// tests/data/sysfont/standins (FONTCONFIG_FILE names a configuration with only
// them): IPAMincho (fixed mincho) and IPAPGothic (proportional gothic), which the
// family table knows, and Kanafix Mincho JP (fixed, serif), Kanafix Sans JP
// (proportional, sans serif) and Kanafix Gothic JP (fixed, sans serif), which
// it does not. No proportional mincho is installed.
#include "koyo/sysfont/SystemFontCatalog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "koyo/sysfont/CodePage.h"

namespace koyo {
namespace {

struct Case {
  const char* name;
  const char* encoding;
  const char* otherName;
  const char* standIn;  // full name of the face standing in; "" when installed; null when nothing answers
};

const Case kCases[] = {
    // Metric-compatible first, although another fixed mincho comes first in path order.
    {"MS-Mincho", nullptr, nullptr, "IPAMincho"},
    {"MSMincho", nullptr, nullptr, "IPAMincho"},
    {"MS Mincho,Bold", nullptr, nullptr, "IPAMincho"},
    {"\x82\x6C\x82\x72 \x96\xBE\x92\xA9", nullptr, nullptr, "IPAMincho"},  // ＭＳ 明朝 in Shift-JIS
    {"ABCDEF+MS-Mincho", nullptr, nullptr, "IPAMincho"},
    {"MS-Mincho-90ms-RKSJ-H", "90ms-RKSJ-H", nullptr, "IPAMincho"},
    {"MS-PGothic,Bold", nullptr, nullptr, "IPAPGothic"},
    {"\x82\x6C\x82\x72 \x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E", nullptr, nullptr, "IPAPGothic"},  // ＭＳ Ｐゴシック
    {"MS-UIGothic", nullptr, nullptr, "IPAPGothic"},
    // Same class and pitch: a face the table knows before one it does not.
    {"GothicBBB-Medium", nullptr, nullptr, "IPAPGothic"},
    {"GothicBBB-Medium-90ms-RKSJ-V", "90ms-RKSJ-V", nullptr, "IPAPGothic"},
    // No metric-compatible face installed: the fixed gothic classed by its PANOSE.
    {"MS-Gothic", nullptr, nullptr, "Kanafix Gothic JP"},
    {"HGGothicB", nullptr, nullptr, "Kanafix Gothic JP"},
    // The descendant's BaseFont answers for a Type 0 name of no family.
    {"F-Composite-90ms-RKSJ-H", "90ms-RKSJ-H", "MS-PGothic", "IPAPGothic"},
    // No proportional mincho is installed, and class and pitch are never given up.
    {"Ryumin-Light", nullptr, nullptr, nullptr},
    {"Ryumin-Light-90ms-RKSJ-H", "90ms-RKSJ-H", nullptr, nullptr},
    {"MS-PMincho", nullptr, nullptr, nullptr},
    // Installed under a plain name: the face itself, not a stand-in.
    {"IPAMincho", nullptr, nullptr, ""},
    {"IPAMincho-Identity-V", "Identity-V", nullptr, ""},
    {"IPA\x96\xBE\x92\xA9", nullptr, nullptr, ""},  // IPA明朝
    // Names of no Japanese family never get one.
    {"Helvetica", nullptr, nullptr, nullptr},
    {"Arial,Bold", nullptr, nullptr, nullptr},
    {"Times-Roman", nullptr, nullptr, nullptr},
    {"Courier", nullptr, nullptr, nullptr},
    {"SimSun", nullptr, nullptr, nullptr},
    {"MingLiU", nullptr, nullptr, nullptr},
    {"Batang", nullptr, nullptr, nullptr},
    {"Gulim", nullptr, nullptr, nullptr},
    {"Unknown-Font", nullptr, nullptr, nullptr},
    {"Foo-90ms-RKSJ-H", "90ms-RKSJ-H", "Bar", nullptr},
};

TEST(StandInCatalog, NamesFindTheirStandIns) {
  SystemFontCatalog catalog;
  for (const Case& c : kCases) {
    SystemFontCatalog::Lookup found = catalog.LookUp(c.name, c.encoding, c.otherName);
    if (!c.standIn) {
      EXPECT_EQ(found.record, nullptr) << c.name << " got " << found.standIn;
      EXPECT_EQ(catalog.GetTrueTypeInfo(c.name), nullptr) << c.name;
      continue;
    }
    ASSERT_NE(found.record, nullptr) << c.name;
    EXPECT_EQ(found.standIn, c.standIn) << c.name;
    EXPECT_EQ(found.record->lfCharSet, kShiftJisCharSet) << c.name;
    // The answer stays with the name, for the font code that looks it up again.
    EXPECT_EQ(catalog.GetTrueTypeInfo(c.name), found.record) << c.name;
    EXPECT_EQ(catalog.LookUp(c.name).standIn, c.standIn) << c.name;
  }
}

// A built-in record (the Heisei metrics) answers its own name but has no font
// file; the face standing in for the name gives the glyphs to embed.
TEST(StandInCatalog, BuiltInNamesStillHaveTheirStandInFace) {
  SystemFontCatalog catalog;
  TrueTypeInfo* builtIn = catalog.GetTrueTypeInfo("HeiseiKakuGo-W5");
  ASSERT_NE(builtIn, nullptr);
  EXPECT_TRUE(builtIn->WidthSourceFile().empty());
  for (const char* name : {"HeiseiKakuGo-W5", "HeiseiKakuGo-W5-90ms-RKSJ-H"}) {
    SystemFontCatalog::Lookup face = catalog.StandInOf(name, "90ms-RKSJ-H");
    ASSERT_NE(face.record, nullptr) << name;
    EXPECT_EQ(face.standIn, "IPAPGothic") << name;
    EXPECT_FALSE(face.record->WidthSourceFile().empty()) << name;
  }
  // Asking changes no answer: the name keeps its built-in record.
  EXPECT_EQ(catalog.GetTrueTypeInfo("HeiseiKakuGo-W5"), builtIn);
  EXPECT_EQ(catalog.LookUp("HeiseiKakuGo-W5").standIn, "");
  // No face of the class and pitch installed, or a name of no family: none.
  EXPECT_EQ(catalog.StandInOf("HeiseiMin-W3").record, nullptr);
  EXPECT_EQ(catalog.StandInOf("Helvetica").record, nullptr);
}

TEST(StandInCatalog, StandInMeasuresAsTheFaceItIs) {
  SystemFontCatalog catalog;
  TrueTypeInfo* standIn = catalog.GetTrueTypeInfo("MS-PGothic");
  ASSERT_NE(standIn, nullptr);
  EXPECT_EQ(standIn, catalog.GetTrueTypeInfo("IPAPGothic"));
  EXPECT_EQ(standIn->fullName, "IPAPGothic");
  EXPECT_TRUE(standIn->tmPitchAndFamily & kTmProportional);
  const ABC* a = standIn->GetCharABC('A');
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->abcA + a->abcB + a->abcC, 664);  // 1360 / 2048 em
}

TEST(StandInCatalog, UserFamiliesComeFirstAndCanBeTheOnlyOnes) {
  struct Step {
    const char* name;
    const char* standIn;  // null: nothing
  };
  struct Setting {
    const char* what;
    StandInSettings settings;
    std::vector<Step> steps;
  };
  const Setting settings[] = {
      {"a table face's name stands for all of its names",
       {true, {{"MS Mincho", "Kanafix Mincho JP"}}},
       {{"MS-Mincho", "Kanafix Mincho JP"}, {"\x82\x6C\x82\x72 \x96\xBE\x92\xA9", "Kanafix Mincho JP"},
        {"MS-PGothic", "IPAPGothic"}}},
      {"a name the table does not know, written in UTF-8, with the family's Japanese name",
       {true, {{"Corp-Mincho", "IPA\xE6\x98\x8E\xE6\x9C\x9D"}}},
       {{"Corp-Mincho,Bold", "IPAMincho"}, {"ABCDEF+Corp-Mincho", "IPAMincho"}, {"Corp-Gothic", nullptr}}},
      {"the later of two words on one name wins",
       {true, {{"MS-Gothic", "IPAMincho"}, {"MS Gothic", "IPAPGothic"}}},
       {{"MS-Gothic", "IPAPGothic"}}},
      {"a family that is not installed leaves the choice to the table",
       {true, {{"MS-Mincho", "No Such Family"}}},
       {{"MS-Mincho", "IPAMincho"}}},
      {"without the table only the user's names get one",
       {false, {{"GothicBBB-Medium", "Kanafix Sans JP"}}},
       {{"MS-Mincho", nullptr}, {"MS-PGothic", nullptr}, {"GothicBBB-Medium", "Kanafix Sans JP"}}},
      {"without the table and without names, nothing", {false, {}}, {{"MS-Mincho", nullptr}, {"IPAMincho", ""}}},
  };
  for (const Setting& setting : settings) {
    SystemFontCatalog catalog;
    // An answer given before the settings change is not kept.
    ASSERT_NE(catalog.GetTrueTypeInfo("MS-Mincho"), nullptr);
    catalog.SetStandInSettings(setting.settings);
    for (const Step& step : setting.steps) {
      SystemFontCatalog::Lookup found = catalog.LookUp(step.name);
      if (!step.standIn) {
        EXPECT_EQ(found.record, nullptr) << setting.what << ": " << step.name << " got " << found.standIn;
      } else {
        ASSERT_NE(found.record, nullptr) << setting.what << ": " << step.name;
        EXPECT_EQ(found.standIn, step.standIn) << setting.what << ": " << step.name;
      }
    }
  }
}

TEST(StandInCatalog, ListShowsEachTableFaceWithItsStandInAndFile) {
  SystemFontCatalog catalog;
  StandInSettings settings;
  settings.overrides = {{"Corp-Mincho", "IPAMincho"}};
  catalog.SetStandInSettings(settings);
  std::map<std::string, SystemFontCatalog::StandInRow> rows;
  for (const SystemFontCatalog::StandInRow& row : catalog.ListStandIns()) rows[row.name] = row;
  EXPECT_EQ(rows.size(), JapaneseFamilies().size() + 1);
  EXPECT_EQ(rows["MS Mincho"].standIn, "IPAMincho");
  EXPECT_NE(rows["MS Mincho"].file.find("standins/ipamincho.ttf"), std::string::npos) << rows["MS Mincho"].file;
  EXPECT_EQ(rows["MS PGothic"].standIn, "IPAPGothic");
  EXPECT_EQ(rows["IPAMincho"].standIn, "IPAMincho");
  EXPECT_EQ(rows["Ryumin Light"].standIn, "");
  EXPECT_EQ(rows["Ryumin Light"].file, "");
  EXPECT_EQ(rows["Corp-Mincho"].standIn, "IPAMincho");
}

// With a configuration that lists no font at all.
class NoFontsTest : public ::testing::Test {
protected:
  void SetUp() override {
    const char* old = std::getenv("FONTCONFIG_FILE");
    saved_ = old ? old : "";
    setenv("FONTCONFIG_FILE", KOYO_NO_FONTS_CONF, 1);
  }
  void TearDown() override { setenv("FONTCONFIG_FILE", saved_.c_str(), 1); }
  std::string saved_;
};

TEST_F(NoFontsTest, NoJapaneseFaceAndNoStandIn) {
  SystemFontCatalog catalog;
  EXPECT_FALSE(catalog.HasJapaneseFace());
  EXPECT_EQ(catalog.GetTrueTypeInfo("MS-Mincho"), nullptr);
  EXPECT_EQ(catalog.GetTrueTypeInfo("MS-PGothic,Bold"), nullptr);
  // The built-in substitutes need no font.
  EXPECT_NE(catalog.GetTrueTypeInfo("HeiseiMin-W3"), nullptr);
  EXPECT_NE(catalog.GetTrueTypeInfo("HeiseiKakuGo-W5-90ms-RKSJ-H"), nullptr);
}

TEST(StandInCatalog, FixturesCoverJapanese) {
  SystemFontCatalog catalog;
  EXPECT_TRUE(catalog.HasJapaneseFace());
}

}  // namespace
}  // namespace koyo
