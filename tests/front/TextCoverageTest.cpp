// What a repair learns from the text of the pages: for each replaced font the
// characters shown with it, those the installed font lacks (IPAMincho has no
// glyph for U+2211, which code page 932 puts at 8794), and fonts no text uses.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "front/Repair.h"
#include "front/RepairObserver.h"
#include "tests/document/PdfFixture.h"
#include "tests/object/TempFileFixture.h"

namespace kanafix {
namespace {

struct Seen {
  std::string resource;
  TextCoverage coverage;
};

class CoverageRecorder : public RepairObserver {
public:
  void OnTextCoverage(const FontVisit& font, const TextCoverage& coverage) override {
    seen.push_back({font.resourceName, coverage});
  }
  std::vector<Seen> seen;
};

// Two pages: the first shows A, あ and ∑ twice with F1 (IPAMincho), the second
// names F1 and F2 (IPAGothic) but shows nothing with F2; a Type 1 font is left
// alone. The content of page 1 is split over two streams and nests q.
std::string CoverageFile() {
  koyo::test::PdfBuilder pdf;
  pdf.Object(1, 0, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, 0, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>");
  const std::string fonts = "/Font << /F1 5 0 R /F2 6 0 R /F3 7 0 R >>";
  pdf.Object(3, 0, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << " + fonts +
                       " >> /Contents [8 0 R 9 0 R] >>");
  pdf.Object(4, 0, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << " + fonts +
                       " >> /Contents 10 0 R >>");
  pdf.Object(5, 0, "<< /Type /Font /Subtype /TrueType /BaseFont /IPAMincho >>");
  pdf.Object(6, 0, "<< /Type /Font /Subtype /TrueType /BaseFont /IPAGothic >>");
  pdf.Object(7, 0, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  auto stream = [](const std::string& data) {
    return "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
  };
  pdf.Object(8, 0, stream("q BT /F1 12 Tf 10 10 Td (A\x82\xA0) Tj"));
  pdf.Object(9, 0, stream("[(\x87\x94) 10 (\x87\x94)] TJ /F3 10 Tf (ignored) Tj ET Q"));
  pdf.Object(10, 0, stream("BT /F3 10 Tf (x) Tj ET q BT /F1 9 Tf ET Q BT (still F3) Tj ET"));
  pdf.Section("/Root 1 0 R", 11);
  return pdf.Text();
}

// The coverage a dry run of the file reports.
std::vector<Seen> DryRun(const std::string& file) {
  koyo::test::ScratchDir dir;
  const std::string input = dir.Path("coverage.pdf");
  std::ofstream(input, std::ios::binary) << file;
  CoverageRecorder recorder;
  RepairOptions options;
  options.dryRun = true;
  options.observer = &recorder;
  std::string message;
  EXPECT_EQ(RepairFile(input.c_str(), nullptr, "1.2.0", options, &message), 0) << message;
  return recorder.seen;
}

TEST(TextCoverage, ReplacedFontsReportTheirCharactersAndMissingGlyphs) {
  const std::vector<Seen> seen = DryRun(CoverageFile());
  CoverageRecorder recorder;
  recorder.seen = seen;
  ASSERT_EQ(recorder.seen.size(), 2u) << "the Type 1 font is not replaced, so not read for";
  const Seen& mincho = recorder.seen[0];
  EXPECT_EQ(mincho.resource, "F1");
  EXPECT_EQ(mincho.coverage.characters, 4);
  EXPECT_EQ(mincho.coverage.checkedFont, "IPAMincho");
  EXPECT_EQ(mincho.coverage.missing, std::vector<uint32_t>{0x2211});
  EXPECT_EQ(mincho.coverage.unreadablePages, 0);
  const Seen& gothic = recorder.seen[1];
  EXPECT_EQ(gothic.resource, "F2");
  EXPECT_EQ(gothic.coverage.characters, 0) << "unused";
  EXPECT_TRUE(gothic.coverage.missing.empty());
}

TEST(TextCoverage, MalformedContentCountsWhatWasReadBeforeTheFault) {
  std::string file = CoverageFile();
  // Page 2's content breaks off inside a string after F1 shows one character.
  const std::string good = "BT /F3 10 Tf (x) Tj ET q BT /F1 9 Tf ET Q BT (still F3) Tj ET";
  const std::string bad = "BT /F1 10 Tf (A) Tj ET (unterminated string  ................";
  ASSERT_EQ(good.size(), bad.size());
  file.replace(file.find(good), good.size(), bad);
  const std::vector<Seen> seen = DryRun(file);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].coverage.characters, 5);
}

}  // namespace
}  // namespace kanafix
