// What a repair learns from the text of the pages: for each replaced font the
// characters shown with it, those the installed font lacks (IPAMincho has no
// glyph for U+2211, which code page 932 puts at 8794), and fonts no text uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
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
  int32_t object = 0;
  TextCoverage coverage;
};

class CoverageRecorder : public RepairObserver {
public:
  void OnTextCoverage(const FontVisit& font, const TextCoverage& coverage) override {
    seen.push_back({font.resourceName, font.objectNumber, coverage});
  }
  std::vector<Seen> seen;
};

// A stream object's text: its dictionary's entries besides Length, its data.
std::string StreamObject(const std::string& dict, const std::string& data) {
  return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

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
  pdf.Object(8, 0, StreamObject("", "q BT /F1 12 Tf 10 10 Td (A\x82\xA0) Tj"));
  pdf.Object(9, 0, StreamObject("", "[(\x87\x94) 10 (\x87\x94)] TJ /F3 10 Tf (ignored) Tj ET Q"));
  pdf.Object(10, 0, StreamObject("", "BT /F3 10 Tf (x) Tj ET q BT /F1 9 Tf ET Q BT (still F3) Tj ET"));
  pdf.Section("/Root 1 0 R", 11);
  return pdf.Text();
}

// The catalog, the page tree and its one page (object 3), whose dictionary
// has entries besides its type, parent and box.
void OnePage(koyo::test::PdfBuilder& pdf, const std::string& entries) {
  pdf.Object(1, 0, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, 0, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, 0, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] " + entries + " >>");
}

// One page whose content shows text with F1 (IPAMincho) and F2 (IPAGothic).
std::string OnePageFile(const std::string& content) {
  koyo::test::PdfBuilder pdf;
  OnePage(pdf, "/Resources << /Font << /F1 4 0 R /F2 5 0 R >> >> /Contents 6 0 R");
  pdf.Object(4, 0, "<< /Type /Font /Subtype /TrueType /BaseFont /IPAMincho >>");
  pdf.Object(5, 0, "<< /Type /Font /Subtype /TrueType /BaseFont /IPAGothic >>");
  pdf.Object(6, 0, StreamObject("", content));
  pdf.Section("/Root 1 0 R", 7);
  return pdf.Text();
}

// The coverage a dry run of the file reports; keepLibrary: on the library
// instance (and what it has learnt) kept for the process, as the tool runs.
std::vector<Seen> DryRun(const std::string& file, bool keepLibrary = false) {
  koyo::test::ScratchDir dir;
  const std::string input = dir.Path("coverage.pdf");
  std::ofstream(input, std::ios::binary) << file;
  CoverageRecorder recorder;
  RepairOptions options;
  options.dryRun = true;
  options.observer = &recorder;
  options.keepLibrary = keepLibrary;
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

// Files repaired one after the other on the kept library instance share what
// their fonts' codes convert to, never what a file shows: each file's counts
// and missing characters are its own, whichever file came before.
TEST(TextCoverage, EachFileCountsItsOwnTextOnAKeptLibrary) {
  // F1: B and ∑; F2: あ twice.
  const std::string second = OnePageFile("BT /F1 12 Tf (B\x87\x94) Tj /F2 9 Tf (\x82\xA0\x82\xA0) Tj ET");
  // F1: ∑ alone; F2 nothing.
  const std::string third = OnePageFile("BT /F1 12 Tf (\x87\x94) Tj ET");
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "kept library" : "library of its own");
    const std::vector<Seen> first = DryRun(CoverageFile(), keep);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].coverage.characters, 4);
    EXPECT_EQ(first[0].coverage.missing, std::vector<uint32_t>{0x2211});
    const std::vector<Seen> next = DryRun(second, keep);
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next[0].coverage.characters, 2);
    EXPECT_EQ(next[0].coverage.missing, std::vector<uint32_t>{0x2211});
    EXPECT_EQ(next[1].coverage.characters, 2);
    EXPECT_EQ(next[1].coverage.checkedFont, "IPAGothic");
    EXPECT_TRUE(next[1].coverage.missing.empty());
    const std::vector<Seen> last = DryRun(third, keep);
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(last[0].coverage.characters, 1);
    EXPECT_EQ(last[0].coverage.missing, std::vector<uint32_t>{0x2211});
    EXPECT_EQ(last[1].coverage.characters, 0) << "unused here, though the file before showed text with it";
  }
}

// A code its CMap converts to no character (0x8540 in 90ms-RKSJ-H) counts
// none, however often it is shown, alone or in an array, among codes of one
// character each, which count once per showing.
TEST(TextCoverage, CodesOfNoCharacterCountNone) {
  const std::vector<Seen> seen =
      DryRun(OnePageFile("BT /F1 12 Tf (A\x85\x40\x85\x40" "A) Tj [(\x85\x40" "B) 5 (\x85\x40\x82\xA0)] TJ "
                         "/F2 9 Tf (\x85\x40) Tj ET"));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].coverage.characters, 4) << "A, A, B and あ";
  EXPECT_TRUE(seen[0].coverage.missing.empty());
  EXPECT_EQ(seen[1].coverage.characters, 0);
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

// Text in forms and annotations. Fonts: 5 (IPAMincho) is the page's /F1, 6
// (IPAGothic) the form Fm's /F1, 7 (IPAPGothic) an annotation's, 8
// (IPAPMincho) that of a form whose content cannot be decoded.
//   page 1: A with 5; Fm twice (read once: BB with 6, then its inner form In,
//           which has no resources and so shows C with Fm's /F1, 6); Fi, which
//           has no Tf and shows D with the font it is drawn with (5); Fm draws
//           itself too, which is not followed. The annotation shows EE in its
//           /On state and F in its /Off state with 7.
//   page 2: Fm again (BB and C with 6); Bad, whose content is in a filter no reader knows.
std::string FormsFile() {
  koyo::test::PdfBuilder pdf;
  const std::string form = "/Type /XObject /Subtype /Form /BBox [0 0 100 100]";
  pdf.Object(1, 0, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, 0, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>");
  pdf.Object(3, 0,
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /Font << /F1 5 0 R >> "
             "/XObject << /Fm 11 0 R /Fi 13 0 R >> >> /Contents 9 0 R /Annots [14 0 R] >>");
  pdf.Object(4, 0,
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /Font << /F1 5 0 R >> "
             "/XObject << /Fm 11 0 R /Bad 17 0 R >> >> /Contents 10 0 R >>");
  pdf.Object(5, 0, "<< /Type /Font /Subtype /TrueType /BaseFont /IPAMincho >>");
  pdf.Object(6, 0, "<< /Type /Font /Subtype /TrueType /BaseFont /IPAGothic >>");
  pdf.Object(7, 0, "<< /Type /Font /Subtype /TrueType /BaseFont /IPAPGothic >>");
  pdf.Object(8, 0, "<< /Type /Font /Subtype /TrueType /BaseFont /IPAPMincho >>");
  pdf.Object(9, 0, StreamObject("", "BT /F1 9 Tf (A) Tj ET /Fm Do q /Fm Do Q BT /F1 9 Tf /Fi Do ET"));
  pdf.Object(10, 0, StreamObject("", "/Fm Do /Bad Do"));
  pdf.Object(11, 0,
             StreamObject(form + " /Resources << /Font << /F1 6 0 R >> /XObject << /In 12 0 R /Self 11 0 R >> >>",
                    "BT /F1 9 Tf (BB) Tj ET /In Do /Self Do"));
  pdf.Object(12, 0, StreamObject(form, "BT /F1 9 Tf (C) Tj ET"));
  pdf.Object(13, 0, StreamObject(form, "(D) Tj"));
  pdf.Object(14, 0, "<< /Type /Annot /Subtype /Widget /Rect [0 0 10 10] /AP << /N << /On 15 0 R /Off 16 0 R >> >> >>");
  const std::string annotResources = " /Resources << /Font << /Fa 7 0 R >> >>";
  pdf.Object(15, 0, StreamObject(form + annotResources, "BT /Fa 9 Tf (EE) Tj ET"));
  pdf.Object(16, 0, StreamObject(form + annotResources, "BT /Fa 9 Tf (F) Tj ET"));
  pdf.Object(17, 0, StreamObject(form + " /Filter /NoSuchFilter /Resources << /Font << /F2 8 0 R >> >>", "BT /F2 9 Tf (G) Tj ET"));
  pdf.Section("/Root 1 0 R", 18);
  return pdf.Text();
}

TEST(TextCoverage, FormsAndAnnotationsShowTextWithTheirOwnFonts) {
  const std::vector<Seen> seen = DryRun(FormsFile());
  struct Case {
    int32_t object;
    int64_t characters;
    int32_t unreadablePages;
  };
  const Case cases[] = {{5, 2, 0}, {6, 6, 0}, {7, 3, 0}, {8, 0, 1}};
  ASSERT_EQ(seen.size(), std::size(cases));
  for (const Case& c : cases) {
    auto it = std::find_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.object == c.object; });
    ASSERT_NE(it, seen.end()) << "font " << c.object;
    EXPECT_EQ(it->coverage.characters, c.characters) << "font " << c.object;
    EXPECT_EQ(it->coverage.unreadablePages, c.unreadablePages) << "font " << c.object;
  }
}

// Images are looked at and let go, but never an object still being gone
// through: here the annotation is a stream (no form) that its own appearances
// draw as an XObject. The page draws its image twice between text.
//   page: A, B and C with 5 (IPAMincho) around /Im0 Do twice; the annotation
//         shows D in its /On state and EE in its /Off state with 5, each
//         after drawing the annotation itself.
std::string ImagesFile() {
  koyo::test::PdfBuilder pdf;
  OnePage(pdf, "/Resources << /Font << /F1 5 0 R >> /XObject << /Im0 7 0 R >> >> /Contents 6 0 R /Annots [8 0 R]");
  pdf.Object(5, 0, "<< /Type /Font /Subtype /TrueType /BaseFont /IPAMincho >>");
  pdf.Object(6, 0, StreamObject("", "BT /F1 9 Tf (A) Tj ET /Im0 Do BT /F1 9 Tf (B) Tj ET /Im0 Do BT /F1 9 Tf (C) Tj ET"));
  pdf.Object(7, 0, StreamObject("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                                "/BitsPerComponent 8", std::string(1, '\0')));
  pdf.Object(8, 0, StreamObject("/Type /Annot /Subtype /Widget /Rect [0 0 10 10] /AP << /N << /On 9 0 R /Off 10 0 R >> >>", ""));
  const std::string form = "/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /Font << /F1 5 0 R >> "
                           "/XObject << /A 8 0 R >> >>";
  pdf.Object(9, 0, StreamObject(form, "/A Do BT /F1 9 Tf (D) Tj ET"));
  pdf.Object(10, 0, StreamObject(form, "/A Do BT /F1 9 Tf (EE) Tj ET"));
  pdf.Section("/Root 1 0 R", 11);
  return pdf.Text();
}

TEST(TextCoverage, ImagesAreLetGoButNotWhatIsBeingRead) {
  const std::vector<Seen> seen = DryRun(ImagesFile());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].coverage.characters, 6) << "A B C on the page, D and EE in the appearances";
  EXPECT_EQ(seen[0].coverage.unreadablePages, 0);
}

}  // namespace
}  // namespace kanafix
