// The repair with stand-in fonts (the machine's IPA fonts stand in for the
// Windows and Acrobat names): what the observer is told, the reasons for fonts
// left alone, and a run that replaces nothing and so writes nothing when the
// tool asks for that.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "front/CPDFLib.h"
#include "front/Repair.h"
#include "front/RepairObserver.h"
#include "tests/document/PdfFixture.h"
#include "tests/front/RepairSupport.h"

namespace kanafix {
namespace {

using koyo::test::PdfBuilder;
using koyo::test::ScratchDir;
using test::ReadBytes;

// One page whose Font dictionary is fonts; `extra` adds objects by number.
std::string OnePage(const std::string& fonts, const std::vector<std::pair<int, std::string>>& extra) {
  PdfBuilder pdf;
  pdf.Object(1, 0, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, 0, "<< /Type /Pages /Kids [10 0 R] /Count 1 >>");
  pdf.Object(10, 0, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font " + fonts + " >> >>");
  int size = 11;
  for (const auto& [num, body] : extra) {
    pdf.Object(num, 0, body);
    size = std::max(size, num + 1);
  }
  pdf.Section("/Root 1 0 R", size);
  return pdf.Text();
}

std::string TrueType(const std::string& base) { return "<< /Type /Font /Subtype /TrueType /BaseFont /" + base + " >>"; }

struct Seen : RepairObserver {
  struct Font {
    std::string resource;
    std::string standIn;  // replaced
    int reason = -1;      // left alone
  };
  void OnReplaced(const FontVisit& font, const std::string&) override {
    fonts.push_back({font.resourceName, font.standIn, -1});
  }
  void OnSkipped(const FontVisit& font, SkipReason reason) override {
    fonts.push_back({font.resourceName, "", static_cast<int>(reason)});
  }
  std::vector<Font> fonts;
};

class StandInRepair : public ::testing::Test {
protected:
  void SetUp() override {
    // The machine's own fonts, whatever the test environment points at.
    unsetenv("FONTCONFIG_FILE");
    koyo::CPDFLib::SetProcessStandIns(koyo::StandInSettings());
  }
  int Repair(const std::string& input, const char* output, Seen* seen, bool writeOnlyChanges) {
    RepairOptions options;
    options.observer = seen;
    options.writeOnlyChanges = writeOnlyChanges;
    message_.clear();
    return RepairFile(input.c_str(), output, "1.2.0", options, &message_);
  }
  ScratchDir dir_;
  std::string message_;
};

TEST_F(StandInRepair, ReportNamesTheStandInAndTheReasons) {
  const std::string pdf = OnePage(
      "<< /F1 20 0 R /F2 21 0 R /F3 22 0 R /F4 23 0 R >>",
      {{20, TrueType("MS-Mincho")},
       {21, TrueType("IPAPGothic")},
       {22, TrueType("Helvetica")},
       {23, "<< /Type /Font /Subtype /Type0 /BaseFont /HeiseiMin-W3 /Encoding /UniJIS-UCS2-H "
            "/DescendantFonts [30 0 R] >>"},
       {30, "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /HeiseiMin-W3 /CIDSystemInfo << /Registry (Adobe) "
            "/Ordering (Japan1) /Supplement 2 >> /FontDescriptor 40 0 R /W [1 [305 305]] >>"},
       {40, "<< /Type /FontDescriptor /FontName /HeiseiMin-W3 /Flags 6 /FontBBox [-123 -257 1001 910] "
            "/ItalicAngle 0 /Ascent 723 /Descent -241 /CapHeight 709 /StemV 69 >>"}});
  const std::string input = dir_.Write("in.pdf", pdf);
  Seen seen;
  ASSERT_EQ(Repair(input, dir_.Path("out.pdf").c_str(), &seen, false), 0) << message_;
  ASSERT_EQ(seen.fonts.size(), 4u);
  EXPECT_EQ(seen.fonts[0].standIn, "IPAMincho");
  EXPECT_EQ(seen.fonts[1].standIn, "") << "installed under its own name";
  EXPECT_EQ(seen.fonts[2].reason, static_cast<int>(SkipReason::kNotInstalled));
  EXPECT_EQ(seen.fonts[3].reason, static_cast<int>(SkipReason::kComplete));
}

TEST_F(StandInRepair, WithoutAnyJapaneseFontTheReasonNamesThePackage) {
  std::ofstream(dir_.Path("fonts.conf")) << "<?xml version=\"1.0\"?>\n<fontconfig>\n<dir>" << dir_.Path("none")
                                          << "</dir>\n<cachedir>" << dir_.Path("cache")
                                          << "</cachedir>\n</fontconfig>\n";
  setenv("FONTCONFIG_FILE", dir_.Path("fonts.conf").c_str(), 1);
  const std::string input =
      dir_.Write("in.pdf", OnePage("<< /F1 20 0 R /F2 21 0 R >>", {{20, TrueType("MS-Mincho")}, {21, TrueType("Arial")}}));
  Seen seen;
  ASSERT_EQ(Repair(input, dir_.Path("out.pdf").c_str(), &seen, false), 0) << message_;
  unsetenv("FONTCONFIG_FILE");
  ASSERT_EQ(seen.fonts.size(), 2u);
  EXPECT_EQ(seen.fonts[0].reason, static_cast<int>(SkipReason::kNoJapaneseFont));
  EXPECT_STREQ(SkipReasonText(SkipReason::kNoJapaneseFont),
               "not installed: no Japanese font on this system; install fonts-ipafont");
  EXPECT_EQ(seen.fonts[1].reason, static_cast<int>(SkipReason::kNotInstalled));
}

TEST_F(StandInRepair, NothingReplacedWritesNothingWhenAsked) {
  const std::string pdf = OnePage("<< /F1 20 0 R >>", {{20, TrueType("Helvetica")}});
  const std::string input = dir_.Write("in.pdf", pdf);

  // Into a copy: the copy is the input, byte for byte.
  const std::string output = dir_.Path("out.pdf");
  ASSERT_EQ(Repair(input, output.c_str(), nullptr, true), 0) << message_;
  EXPECT_EQ(ReadBytes(output), pdf);

  // In place: the same file, bytes and modification time.
  struct stat before, after;
  ASSERT_EQ(::stat(input.c_str(), &before), 0);
  ASSERT_EQ(Repair(input, nullptr, nullptr, true), 0) << message_;
  ASSERT_EQ(::stat(input.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(ReadBytes(input), pdf);
  EXPECT_EQ(ReadBytes(dir_.Path("in.pdf")), pdf);

  // As the exports do it: the update with the Info dictionary is written.
  ASSERT_EQ(Repair(input, nullptr, nullptr, false), 0) << message_;
  const std::string updated = ReadBytes(input);
  EXPECT_GT(updated.size(), pdf.size());
  EXPECT_NE(updated.find("/Producer (libkoyo)"), std::string::npos);

  // A font replaced: the update is written as always.
  const std::string mincho = dir_.Write("mincho.pdf", OnePage("<< /F1 20 0 R >>", {{20, TrueType("MS-Mincho")}}));
  ASSERT_EQ(Repair(mincho, nullptr, nullptr, true), 0) << message_;
  EXPECT_NE(ReadBytes(mincho).find("/Subtype /CIDFontType2"), std::string::npos);
}

}  // namespace
}  // namespace kanafix
