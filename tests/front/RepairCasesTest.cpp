// Repairs of small documents written by the tests: which fonts are replaced,
// the messages and log lines of every failure the driver reports, what a
// failed run leaves behind, and the Info dictionary of the update.
#include <filesystem>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "front/Log.h"
#include "front/Repair.h"
#include "front/RepairObserver.h"
#include "koyo/platform/Files.h"
#include "koyo/sysfont/FaceReader.h"
#include "tests/document/PdfFixture.h"
#include "tests/front/RepairSupport.h"

namespace kanafix {
namespace {

using koyo::test::PdfBuilder;
using koyo::test::ScratchDir;
using test::ReadBytes;
using test::Update;

const char* const kInfo = "<< /Title (fixture) /CreationDate (D:20240401090000+09'00') >>";

// A document of one page per entry of pageFonts (each the text of the page's
// Font dictionary, or "" for a page whose resources have no Font). Objects 1
// catalog, 2 page tree, 3 Info, 10.. pages; `extra` adds objects by number.
std::string Document(const std::vector<std::string>& pageFonts, const std::map<int, std::string>& extra,
                     const std::string& info = kInfo) {
  PdfBuilder pdf;
  pdf.Object(1, 0, "<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  for (size_t i = 0; i < pageFonts.size(); ++i) kids += std::to_string(10 + i) + " 0 R ";
  pdf.Object(2, 0, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pageFonts.size()) + " >>");
  if (!info.empty()) pdf.Object(3, 0, info);
  int size = pageFonts.empty() ? (info.empty() ? 3 : 4) : 10 + static_cast<int>(pageFonts.size());
  for (size_t i = 0; i < pageFonts.size(); ++i) {
    std::string resources =
        pageFonts[i].empty() ? "/ProcSet [/PDF /Text]" : "/Font " + pageFonts[i] + " /ProcSet [/PDF /Text]";
    pdf.Object(10 + static_cast<int>(i), 0,
               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << " + resources + " >> >>");
  }
  for (const auto& [num, body] : extra) {
    pdf.Object(num, 0, body);
    size = std::max(size, num + 1);
  }
  pdf.Section(info.empty() ? "/Root 1 0 R" : "/Root 1 0 R /Info 3 0 R", size);
  return pdf.Text();
}

std::string TrueType(const std::string& base) { return "<< /Type /Font /Subtype /TrueType /BaseFont /" + base + " >>"; }

std::string Type0(const std::string& base, const std::string& encoding, int descendant) {
  return "<< /Type /Font /Subtype /Type0 /BaseFont /" + base + " /Encoding " + encoding + " /DescendantFonts [" +
         std::to_string(descendant) + " 0 R] >>";
}

std::string CIDFont(const std::string& base, const std::string& descriptor) {
  return "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + base +
         " /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 2 >> /DW 1000" +
         (descriptor.empty() ? "" : " /FontDescriptor " + descriptor) + " >>";
}

// A form XObject with the resources given and no content.
std::string FormStream(const std::string& resources) {
  return "<< /Type /XObject /Subtype /Form /BBox [0 0 595 842] /Resources " + resources +
         " /Length 0 >>\nstream\n\nendstream";
}

std::string CIDFontWithWidths(const std::string& base, const std::string& descriptor) {
  std::string font = CIDFont(base, descriptor);
  return font.substr(0, font.size() - 2) + "/W [1 [250 333 420]] >>";
}

const char* const kPlainDescriptor =
    "<< /Type /FontDescriptor /FontName /HeiseiMin-W3 /Flags 6 /FontBBox [-123 -257 1001 910] /ItalicAngle 0 "
    "/Ascent 723 /Descent -241 /CapHeight 709 /StemV 69 >>";

const char* const kEmbeddingDescriptor =
    "<< /Type /FontDescriptor /FontName /IPAMincho /Flags 4 /FontBBox [0 -141 1000 859] /ItalicAngle 0 "
    "/Ascent 859 /Descent -141 /CapHeight 0 /StemV 80 /FontFile2 41 0 R >>";
const char* const kFontProgram = "<< /Length 4 >>\nstream\ntrue\nendstream";
const char* const kCMapStream = "<< /Type /CMap /CMapName /Custom-H /Length 5 >>\nstream\ncmap.\nendstream";

struct Case {
  const char* name;
  std::string pdf;
  std::map<int, std::string> replaced;  // object number: the Encoding of the new font
  std::set<int> untouched;              // fonts that must not be in the update
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<Case> Cases() {
  return {
      {"ZeroPages", Document({}, {}), {}, {}},
      {"StandardFontsOnly",
       Document({"<< /F1 20 0 R /F2 21 0 R >>"},
                {{20, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
                 {21, "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>"}}),
       {},
       {20, 21}},
      {"StyleSuffixAndSpaces",
       Document({"<< /F1 20 0 R /F2 21 0 R /F3 22 0 R >>"},
                {{20, TrueType("IPA#20Mincho,Bold")}, {21, TrueType("IPA#20P#20Gothic,#20Bold#20Italic")},
                 {22, TrueType("IPAMincho#20,Bold")}}),
       {{20, "/90ms-RKSJ-H"}, {21, "/90msp-RKSJ-H"}, {22, "/90ms-RKSJ-H"}},
       {}},
      {"DirectFontDictionary",
       Document({"<< /D1 " + TrueType("IPAMincho") + " /F1 20 0 R >>"}, {{20, TrueType("IPAGothic")}}),
       {{20, "/90ms-RKSJ-H"}},
       {}},
      {"SharedFontAndTwoNames",
       Document({"<< /F1 20 0 R /F2 20 0 R >>", "<< /A 20 0 R /B 21 0 R >>", "<< /Z 21 0 R >>"},
                {{20, TrueType("IPAPGothic")}, {21, TrueType("HeiseiMin-W3")}}),
       {{20, "/90msp-RKSJ-H"}, {21, "/90ms-RKSJ-H"}},
       {}},
      // Fonts a page draws through forms (one nested, both leading back to
      // the first), a tiling pattern and a Type 3 font's own resources.
      {"FontsInFormsPatternsAndType3Fonts",
       Document({"<< /F0 20 0 R /T1 24 0 R >> /XObject << /Fm1 30 0 R /Im 33 0 R >> /Pattern << /P1 32 0 R >>",
                 "<< /F0 20 0 R >> /XObject << /Fm1 30 0 R >>"},
                {{20, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
                 {21, TrueType("IPAMincho")},
                 {22, TrueType("IPAPGothic")},
                 {23, TrueType("IPAGothic")},
                 {24, "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1 1] /FontMatrix [1 0 0 1 0 0] /CharProcs << >> "
                      "/Encoding << /Differences [] >> /FirstChar 0 /LastChar 0 /Widths [0] /Resources << /Font << "
                      "/F4 25 0 R >> >> >>"},
                 {25, TrueType("HeiseiMin-W3")},
                 {30, FormStream("<< /Font << /F1 21 0 R >> /XObject << /Fm2 31 0 R /Self 30 0 R >> >>")},
                 {31, FormStream("<< /Font << /F2 22 0 R /F1 21 0 R >> /XObject << /Back 30 0 R >> >>")},
                 {32, "<< /Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 1 1] /XStep 1 /YStep 1 "
                      "/Resources << /Font << /F3 23 0 R >> >> /Length 0 >>\nstream\n\nendstream"},
                 {33, "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray "
                      "/Length 1 >>\nstream\nx\nendstream"}}),
       {{21, "/90ms-RKSJ-H"}, {22, "/90msp-RKSJ-H"}, {23, "/90ms-RKSJ-H"}, {25, "/90ms-RKSJ-H"}},
       {20, 24}},
      // A check box's appearances: N in two states and D, each a form with
      // a font of its own. (The page text closes Resources early to add Annots.)
      {"FontsInEveryAppearanceState",
       Document({"<< /F0 20 0 R >> >> /Annots [40 0 R] /Unused << /A 1"},
                {{20, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
                 {21, TrueType("IPAMincho")},
                 {22, TrueType("IPAPGothic")},
                 {23, TrueType("IPAGothic")},
                 {40, "<< /Type /Annot /Subtype /Widget /FT /Btn /Rect [0 0 10 10] /AP << /N << /On 41 0 R /Off 42 0 R "
                      ">> /D 43 0 R >> >>"},
                 {41, FormStream("<< /Font << /F1 21 0 R >> >>")},
                 {42, FormStream("<< /Font << /F2 22 0 R >> >>")},
                 {43, FormStream("<< /Font << /F3 23 0 R >> >>")}}),
       {{21, "/90ms-RKSJ-H"}, {22, "/90msp-RKSJ-H"}, {23, "/90ms-RKSJ-H"}},
       {20}},
      // A form that draws itself: seen once, no endless walk.
      {"FormThatDrawsItself",
       Document({"<< /F0 20 0 R >> /XObject << /Fm1 30 0 R >>"},
                {{20, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
                 {21, TrueType("IPAMincho")},
                 {30, FormStream("<< /Font << /F1 21 0 R >> /XObject << /Fm1 30 0 R >> >>")}}),
       {{21, "/90ms-RKSJ-H"}},
       {20}},
      {"UnknownName",
       Document({"<< /F1 20 0 R >>"}, {{20, TrueType("NoSuchFontAnywhere")}}), {}, {20}},
      {"EmbeddedProgramInDescriptor",
       Document({"<< /F1 20 0 R /F2 21 0 R >>"},
                {{20, "<< /Type /Font /Subtype /TrueType /BaseFont /IPAMincho /FontDescriptor 40 0 R >>"},
                 {21, TrueType("IPAMincho")},
                 {40, kEmbeddingDescriptor},
                 {41, kFontProgram}}),
       {{21, "/90ms-RKSJ-H"}},
       {20}},
      {"EmbeddedProgramInDescendant",
       Document({"<< /F1 20 0 R >>"},
                {{20, Type0("IPAMincho", "/90ms-RKSJ-H", 30)},
                 {30, CIDFont("IPAMincho", "40 0 R")},
                 {40, kEmbeddingDescriptor},
                 {41, kFontProgram}}),
       {},
       {20, 30}},
      {"Type0KeepsItsEncodingName",
       Document({"<< /F1 20 0 R /F2 21 0 R >>"},
                {{20, Type0("IPAPMincho", "/UniJIS-UCS2-H", 30)},
                 {21, Type0("IPAMincho", "/90msp-RKSJ-H", 31)},
                 {30, CIDFont("IPAPMincho", "")},
                 {31, CIDFont("IPAMincho", "")}}),
       {{20, "/UniJIS-UCS2-H"}, {21, "/90msp-RKSJ-H"}},
       {}},
      // Names of Windows and Acrobat fonts that only stand-ins (the IPA fonts)
      // answer for; the Type 0 names carry their CMap, or name no font at all
      // and leave it to the descendant.
      {"StandInNames",
       Document({"<< /F1 20 0 R /F2 21 0 R /F3 22 0 R /F4 23 0 R /F5 24 0 R /F6 25 0 R >>"},
                {{20, TrueType("MS-Mincho")},
                 {21, TrueType("MSMincho")},
                 {22, TrueType("MS-PGothic,Bold")},
                 {23, TrueType("#82l#82r#20#82o#83S#83V#83b#83N")},  // ＭＳ Ｐゴシック
                 {24, Type0("Ryumin-Light-90ms-RKSJ-H", "/90ms-RKSJ-H", 30)},
                 {25, Type0("F25-Identity-V", "/Identity-V", 31)},
                 {30, CIDFont("Ryumin-Light", "")},
                 {31, CIDFont("MS-Mincho", "")}}),
       {{20, "/90ms-RKSJ-H"}, {21, "/90ms-RKSJ-H"}, {22, "/90msp-RKSJ-H"}, {23, "/90msp-RKSJ-H"},
        {24, "/90ms-RKSJ-H"}, {25, "/Identity-V"}},
       {}},
      {"NamesOfNoJapaneseFamilyGetNoStandIn",
       Document({"<< /F1 20 0 R /F2 21 0 R /F3 22 0 R /F4 23 0 R /F5 24 0 R /F6 25 0 R >>"},
                {{20, TrueType("Arial,Bold")},
                 {21, TrueType("Times-Roman")},
                 {22, TrueType("SimSun")},
                 {23, TrueType("MingLiU")},
                 {24, TrueType("Batang")},
                 {25, TrueType("Gulim")}}),
       {},
       {20, 21, 22, 23, 24, 25}},
      // A descendant with widths and a descriptor is complete: replacing it
      // would throw its widths away. Widths alone are not enough.
      {"CompleteType0IsLeftAlone",
       Document({"<< /F1 20 0 R /F2 21 0 R >>"},
                {{20, Type0("HeiseiMin-W3", "/UniJIS-UCS2-H", 30)},
                 {21, Type0("IPAPGothic", "/90msp-RKSJ-H", 31)},
                 {30, CIDFontWithWidths("HeiseiMin-W3", "40 0 R")},
                 {31, CIDFontWithWidths("IPAPGothic", "")},
                 {40, kPlainDescriptor}}),
       {{21, "/90msp-RKSJ-H"}},
       {20, 30}},
      {"Type0WithEncodingStream",
       Document({"<< /F1 20 0 R >>"}, {{20, Type0("IPAPMincho", "42 0 R", 30)}, {30, CIDFont("IPAPMincho", "")},
                                       {42, kCMapStream}}),
       {},
       {20, 30, 42}},
  };
}

class RepairCases : public ::testing::TestWithParam<Case> {};

TEST_P(RepairCases, ReplacesExactlyTheInstalledIndirectFonts) {
  const Case& c = GetParam();
  ScratchDir dir;
  const std::string input = dir.Write("in.pdf", c.pdf);
  const std::string output = dir.Path("out.pdf");
  std::string message;
  ASSERT_EQ(RepairFile(input.c_str(), output.c_str(), "1.2.0", RepairOptions(), &message), 0) << message;
  EXPECT_EQ(ReadBytes(input), c.pdf);
  Update u = test::ExpectOneUpdate(c.pdf, ReadBytes(output));

  // Info is always brought up to date.
  EXPECT_TRUE(u.Has(3));
  EXPECT_NE(u.Text(3).find("/Producer (libkoyo)"), std::string::npos) << u.Text(3);
  for (const auto& [num, encoding] : c.replaced) {
    const std::string& text = u.Text(num);
    EXPECT_NE(text.find("/Subtype /Type0"), std::string::npos) << num << ": " << text;
    EXPECT_NE(text.find("/Encoding " + encoding + "\r\n"), std::string::npos) << num << ": " << text;
  }
  for (int num : c.untouched) EXPECT_FALSE(u.Has(num)) << num << " was written: " << u.Text(num);
  // Each replaced font brings one descendant, and nothing else is replaced.
  EXPECT_EQ(u.With("/Subtype /CIDFontType2").size(), c.replaced.size());
  EXPECT_EQ(u.With("/Subtype /Type0").size(), c.replaced.size());

  KANAFIX_REQUIRE_TOOL("qpdf");
  EXPECT_EQ(test::QpdfProblems(output), "");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RepairCases, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(RepairNames, TheBaseFontIsKeptAsWritten) {
  ScratchDir dir;
  const std::string pdf = Document({"<< /F1 20 0 R >>"}, {{20, TrueType("IPA#20Mincho,Bold")}});
  const std::string path = dir.Write("in.pdf", pdf);
  std::string message;
  ASSERT_EQ(RepairFile(path.c_str(), nullptr, "1.2.0", RepairOptions(), &message), 0) << message;
  Update u = test::ExpectOneUpdate(pdf, ReadBytes(path));
  EXPECT_NE(u.Text(20).find("/BaseFont /IPA#20Mincho,Bold\r\n"), std::string::npos) << u.Text(20);
  std::vector<int> descendants = u.With("/Subtype /CIDFontType2");
  ASSERT_EQ(descendants.size(), 1u);
  EXPECT_NE(u.Text(descendants[0]).find("/BaseFont /IPA#20Mincho,Bold\r\n"), std::string::npos);
  EXPECT_NE(u.Text(descendants[0]).find("/W [1 94 500 231 389 500 631 631 500]"), std::string::npos);
}

// ---- failures ---------------------------------------------------------------

// The four lines a failure record leaves in the log.
std::string Dump(const std::string& module, const std::string& method, const std::string& type,
                 const std::string& factor) {
  return "Module: " + module + "\nMethod: " + method + "\nType: " + type + "\nFactor: " + factor + "\n";
}

// Each failure test runs in a process of its own (ctest), so the log can be
// opened here without touching other tests.
class RepairFailures : public ::testing::Test {
protected:
  void SetUp() override {
    log_ = dir_.Path("kanafix.log");
    ASSERT_TRUE(OpenLog(log_.c_str()));
  }
  void TearDown() override { CloseLog(); }

  // Repairs input (in place when output is empty) and returns the result.
  int Repair(const std::string& input, const std::string& output, RepairObserver* observer = nullptr) {
    RepairOptions options;
    options.observer = observer;
    message_.clear();
    return RepairFile(input.c_str(), output.empty() ? nullptr : output.c_str(), "1.2.0", options, &message_);
  }
  std::string Log() const { return ReadBytes(log_); }

  ScratchDir dir_;
  std::string log_;
  std::string message_;
};

TEST_F(RepairFailures, FileNotFoundLogsTheBracketedLineWithoutADump) {
  const std::string missing = dir_.Path("missing.pdf");
  EXPECT_EQ(Repair(missing, ""), 1);
  EXPECT_EQ(message_, "file not found: " + missing);
  EXPECT_EQ(Log(), "%%[ Error: file not found: " + missing + " ]%%\n");
  EXPECT_FALSE(koyo::platform::FileExists(missing.c_str()));
}

TEST_F(RepairFailures, CopyFromAMissingInputIsASystemErrorWithoutLog) {
  const std::string output = dir_.Path("out.pdf");
  EXPECT_EQ(Repair(dir_.Path("missing.pdf"), output), 1);
  EXPECT_EQ(message_, "system error: No such file or directory");
  EXPECT_EQ(Log(), "");
  EXPECT_FALSE(koyo::platform::FileExists(output.c_str()));
}

// Stands for the dump of a record that holds no failure.
const char* const kNoFailure = "no failure";

struct Broken {
  const char* name;
  std::string pdf;
  std::string message;  // %s: the path repaired
  std::string dump;
};

void PrintTo(const Broken& b, std::ostream* os) { *os << b.name; }

std::string Expand(std::string text, const std::string& path) {
  size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, path);
  return text;
}

std::vector<Broken> BrokenDocuments() {
  const std::string noRecord = "Module: \nMethod: \nType: \nFactor: \n";
  PdfBuilder pages;
  pages.Object(1, 0, "<< /Type /Catalog /Pages 2 0 R >>");
  // The second kid names an object the file does not have.
  pages.Object(2, 0, "<< /Type /Pages /Kids [3 0 R 9 0 R] /Count 2 >>");
  pages.Object(3, 0, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] /Resources << /Font << /F1 4 0 R >> >> >>");
  pages.Object(4, 0, TrueType("IPAMincho"));
  pages.Section("/Root 1 0 R", 5);
  PdfBuilder noResources;
  noResources.Object(1, 0, "<< /Type /Catalog /Pages 2 0 R >>");
  noResources.Object(2, 0, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  noResources.Object(3, 0, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>");
  noResources.Section("/Root 1 0 R", 4);
  return {
      {"NotAPdf", std::string("GIF89a\n\x01\x00\x01\x00 not a PDF file\n", 27), "cannot open PDF Document: %s",
       "Module: CPDFHeader\nMethod: Serialize\nType: Invalid Format\nFactor: invalidheader: GIF89a\n"},
      {"NoStartXRef", "%PDF-1.3\n1 0 obj\n<< >>\nendobj\n", "cannot open PDF Document: %s",
       ""},  // dump checked for its four lines only
      {"SecondPageMissing", pages.Text(), "cannot get PDF Page: 2",
       Dump("CPDFDoc", "GetPage", "Internal Error", "CPDFPages::GetPage()")},
      // The first page's fonts are replaced before the second page fails.
      {"PageWithoutFont",
       Document({"<< /F1 20 0 R >>", ""}, {{20, TrueType("IPAMincho")}}), "cannot get PDF Resources", kNoFailure},
      {"PageWithoutResources", noResources.Text(), "cannot get PDF Resources", noRecord},
  };
}

class RepairBroken : public RepairFailures, public ::testing::WithParamInterface<Broken> {
protected:
  void ExpectReport(const std::string& path) {
    const Broken& b = GetParam();
    const std::string message = Expand(b.message, path);
    EXPECT_EQ(message_, message);
    const std::string log = Log();
    const std::string line = "%%[ Error: " + message + " ]%%\n";
    ASSERT_EQ(log.compare(0, line.size(), line), 0) << log;
    const std::string dump = log.substr(line.size());
    if (b.dump == kNoFailure) {
      // The record holds no failure (its texts may stay from a cleared one).
      EXPECT_TRUE(std::regex_match(dump, std::regex("Module: .*\nMethod: .*\nType: \nFactor: .*\n"))) << dump;
    } else if (!b.dump.empty()) {
      EXPECT_EQ(dump, b.dump);
    } else {
      EXPECT_TRUE(std::regex_match(dump, std::regex("Module: .+\nMethod: .+\nType: .+\nFactor: .*\n"))) << dump;
    }
  }
};

TEST_P(RepairBroken, InPlaceTheInputStaysAsItWas) {
  const std::string path = dir_.Write("in.pdf", GetParam().pdf);
  EXPECT_EQ(Repair(path, ""), 1);
  ExpectReport(path);
  EXPECT_EQ(ReadBytes(path), GetParam().pdf);
}

TEST_P(RepairBroken, IntoACopyTheCopyIsRemoved) {
  const std::string input = dir_.Write("in.pdf", GetParam().pdf);
  const std::string output = dir_.Path("out.pdf");
  EXPECT_EQ(Repair(input, output), 1);
  ExpectReport(output);
  EXPECT_EQ(ReadBytes(input), GetParam().pdf);
  EXPECT_FALSE(koyo::platform::FileExists(output.c_str()));
}

INSTANTIATE_TEST_SUITE_P(Documents, RepairBroken, ::testing::ValuesIn(BrokenDocuments()),
                         [](const ::testing::TestParamInfo<Broken>& info) { return std::string(info.param.name); });

// Lowers a resource limit for the rest of the test's scope.
class LimitScope {
public:
  LimitScope(int resource, rlim_t soft) : resource_(resource) {
    ::getrlimit(resource_, &saved_);
    struct rlimit lowered = saved_;
    lowered.rlim_cur = soft;
    ok_ = ::setrlimit(resource_, &lowered) == 0;
  }
  ~LimitScope() { ::setrlimit(resource_, &saved_); }
  bool ok() const { return ok_; }

private:
  int resource_;
  struct rlimit saved_;
  bool ok_ = false;
};

// The lowest file descriptor number not in use: with the limit at this
// number, no further file can be opened.
rlim_t LowestFreeDescriptor() {
  int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) ::close(fd);
  return static_cast<rlim_t>(fd);
}

// Stops every further file from being opened once the run skips a font.
class ExhaustDescriptors : public RepairObserver {
public:
  void OnSkipped(const FontVisit&, SkipReason) override { Exhaust(); }
  bool exhausted() const { return exhausted_; }
  // Lifts the limit again.
  void Release() { limit_.reset(); }

private:
  void Exhaust() {
    if (exhausted_) return;
    // Faces kept open from earlier reads are closed too: the next read of a
    // font file has to open it.
    koyo::ReleaseOpenFaces();
    limit_ = std::make_unique<LimitScope>(RLIMIT_NOFILE, LowestFreeDescriptor());
    exhausted_ = limit_->ok();
  }
  std::unique_ptr<LimitScope> limit_;
  bool exhausted_ = false;
};

const std::string kOneFont = Document({"<< /F1 20 0 R >>"}, {{20, TrueType("IPAPGothic")}});

// Once the document is open, its path is made a directory: the file cannot be
// opened for appending.
class PathBecomesDirectory : public RepairObserver {
public:
  explicit PathBecomesDirectory(std::string path) : path_(std::move(path)) {}
  void OnDocument(int32_t, bool) override {
    done_ = ::rename(path_.c_str(), (path_ + ".moved").c_str()) == 0 && ::mkdir(path_.c_str(), 0700) == 0;
  }
  // Puts the file back; false when the switch did not happen.
  bool Undo() {
    if (!done_) return false;
    ::rmdir(path_.c_str());
    return ::rename((path_ + ".moved").c_str(), path_.c_str()) == 0;
  }

private:
  std::string path_;
  bool done_ = false;
};

TEST_F(RepairFailures, SaveThatCannotOpenTheFileIsReportedAndLeavesTheFile) {
  const std::string input = dir_.Write("in.pdf", kOneFont);
  const std::string output = dir_.Path("out.pdf");
  ::truncate(log_.c_str(), 0);
  PathBecomesDirectory observer(output);
  EXPECT_EQ(Repair(input, output, &observer), 1);
  ASSERT_TRUE(observer.Undo());
  EXPECT_EQ(message_, "cannot save PDF Document: " + output);
  EXPECT_EQ(Log(), "%%[ Error: cannot save PDF Document: " + output + " ]%%\n" +
                       Dump("CPDFDoc", "Save", "Runtime Library Error", "Is a directory"));
  EXPECT_EQ(ReadBytes(input), kOneFont);
  EXPECT_EQ(ReadBytes(output), kOneFont);
  ::unlink(output.c_str());
}

// In place the update is appended to the file itself, and only when the file
// is still the one the run read: a file changed, or replaced, while the run
// examined it is left as the other party made it, and the run fails.
class ChangeWhenOpened : public RepairObserver {
public:
  explicit ChangeWhenOpened(std::function<bool()> change) : change_(std::move(change)) {}
  void OnDocument(int32_t, bool) override { done_ = change_(); }
  bool done() const { return done_; }

private:
  std::function<bool()> change_;
  bool done_ = false;
};

TEST_F(RepairFailures, InPlaceRepairOfAFileChangedMeanwhileLeavesItAsChanged) {
  const std::string input = dir_.Path("in.pdf");
  const std::string replacement = Document({"<< /F1 20 0 R >>"}, {{20, TrueType("IPAGothic")}});
  struct Case {
    const char* name;
    std::function<bool()> change;
    std::string left;  // what the path holds afterwards ("": a directory)
  } cases[] = {
      {"appended to", [&] {
         std::FILE* f = std::fopen(input.c_str(), "ab");
         return f && std::fputs("% more\n", f) >= 0 && std::fclose(f) == 0;
       },
       kOneFont + "% more\n"},
      {"touched", [&] {
         const struct timespec times[2] = {{978307200, 0}, {978307200, 0}};
         return ::utimensat(AT_FDCWD, input.c_str(), times, 0) == 0;
       },
       kOneFont},
      {"replaced by another file", [&] {
         dir_.Write("other.pdf", replacement);
         return ::rename(dir_.Path("other.pdf").c_str(), input.c_str()) == 0;
       },
       replacement},
      {"replaced by a directory", [&] {
         return ::rename(input.c_str(), (input + ".moved").c_str()) == 0 && ::mkdir(input.c_str(), 0700) == 0;
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.Write("in.pdf", kOneFont);
    ::truncate(log_.c_str(), 0);
    ChangeWhenOpened observer(c.change);
    EXPECT_EQ(Repair(input, "", &observer), 1);
    ASSERT_TRUE(observer.done());
    EXPECT_EQ(message_, "file changed during the repair: " + input);
    EXPECT_EQ(Log(), "%%[ Error: file changed during the repair: " + input + " ]%%\n");
    if (c.left.empty()) {
      ASSERT_EQ(::rmdir(input.c_str()), 0);
      EXPECT_EQ(ReadBytes(input + ".moved"), kOneFont);
      ::unlink((input + ".moved").c_str());
    } else {
      EXPECT_EQ(ReadBytes(input), c.left);
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path(""))) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "in.pdf" || name == "kanafix.log") << "left behind: " << name;
    }
  }
}

// A file that may be read but not written is refused before anything is
// done: as root (who may write anything) the run is made as another user.
TEST_F(RepairFailures, InPlaceRepairOfAFileThatMayNotBeWrittenIsRefused) {
  const std::string input = dir_.Write("in.pdf", kOneFont);
  ASSERT_EQ(::chmod(dir_.Path("").c_str(), 0755), 0);
  ASSERT_EQ(::chmod(input.c_str(), 0444), 0);
  ::truncate(log_.c_str(), 0);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(fds[0]);
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    const int result = Repair(input, "");
    const std::string text = std::to_string(result) + "\n" + message_;
    const bool sent = ::write(fds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::_exit(sent ? 0 : 4);
  }
  ::close(fds[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  const std::string expected = "file not writable: " + input + " (Permission denied)";
  EXPECT_EQ(text, "1\n" + expected);
  EXPECT_EQ(Log(), "%%[ Error: " + expected + " ]%%\n");
  EXPECT_EQ(ReadBytes(input), kOneFont);
  ::chmod(input.c_str(), 0644);
}

// An FDF file has no pages and so nothing to replace: a repair into a copy
// gives a whole copy (it is made while the file is read), and one in place
// leaves the file as it is.
TEST_F(RepairFailures, FdfFileIsCopiedWholeAndLeftAsItIs) {
  std::string fdf = "%FDF-1.2\n";
  const size_t object = fdf.size();
  fdf += "1 0 obj\n<< /FDF << /F (a.pdf) >> >>\nendobj\n";
  const size_t xref = fdf.size();
  char entry[32];
  std::snprintf(entry, sizeof entry, "%010zu 00000 n\r\n", object);
  fdf += std::string("xref\n0 2\n0000000000 65535 f\r\n") + entry + "trailer\n<< /Size 2 /Root 1 0 R >>\n" +
         "startxref\n" + std::to_string(xref) + "\n%%EOF\n";
  for (bool inPlace : {true, false}) {
    SCOPED_TRACE(inPlace ? "in place" : "into a copy");
    const std::string input = dir_.Write("in.fdf", fdf);
    const std::string output = inPlace ? "" : dir_.Path("out.fdf");
    EXPECT_EQ(Repair(input, output), 0) << message_;
    EXPECT_EQ(ReadBytes(input), fdf);
    if (!inPlace) {
      EXPECT_EQ(ReadBytes(output), fdf);
    }
  }
}

// Appending the update fails once the file may grow no further: at its first
// byte, or after part of it was written.
TEST_F(RepairFailures, FlushThatCannotWriteIsReportedAndLeavesNoTrace) {
  struct sigaction ignore = {}, saved = {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &saved), 0);
  const std::pair<bool, rlim_t> runs[] = {{true, 0}, {true, 100}, {false, 0}, {false, 100}};
  for (const auto& [inPlace, room] : runs) {
    SCOPED_TRACE(std::string(inPlace ? "in place" : "into a copy") + ", room " + std::to_string(room));
    const std::string input = dir_.Write("in.pdf", kOneFont);
    const std::string output = inPlace ? "" : dir_.Path("out.pdf");
    const std::string target = inPlace ? input : output;
    ::truncate(log_.c_str(), 0);
    {
      LimitScope limit(RLIMIT_FSIZE, kOneFont.size() + room);
      ASSERT_TRUE(limit.ok());
      EXPECT_EQ(Repair(input, output), 1);
    }
    EXPECT_EQ(message_, "cannot flush PDF Document: " + target);
    const std::string log = Log();
    const std::string line = "%%[ Error: cannot flush PDF Document: " + target + " ]%%\n";
    ASSERT_EQ(log.compare(0, line.size(), line), 0) << log;
    EXPECT_TRUE(std::regex_match(log.substr(line.size()), std::regex("Module: CPDF.+\nMethod: .+\nType: .+\nFactor: .*\n")))
        << log;
    // Byte for byte: a partial update must not stay at the end of the input.
    EXPECT_EQ(ReadBytes(input), kOneFont);
    if (!inPlace) {
      EXPECT_FALSE(koyo::platform::FileExists(output.c_str()));
    }
  }
  ::sigaction(SIGXFSZ, &saved, nullptr);
}

// Turns the font list cache off while it lives: what the cache keeps of a
// face (its widths among it) then has to be read from the font file.
struct FontCacheOff {
  FontCacheOff() {
    const char* value = std::getenv("KANAFIX_FONT_CACHE");
    had = value != nullptr;
    saved = value ? value : "";
    ::setenv("KANAFIX_FONT_CACHE", "0", 1);
  }
  ~FontCacheOff() { had ? ::setenv("KANAFIX_FONT_CACHE", saved.c_str(), 1) : ::unsetenv("KANAFIX_FONT_CACHE"); }
  bool had = false;
  std::string saved;
};

// A font whose installed file can no longer be read when its widths are
// measured cannot be created: the repair fails instead of writing widths of 0.
// (With the widths in the font list cache no file is read: that run is
// measured without the cache.)
TEST_F(RepairFailures, FontWhoseWidthsCannotBeReadIsNotCreated) {
  FontCacheOff cacheOff;
  // F1 makes the catalogue read the IPAPGothic face and is then skipped (its
  // CMap is embedded); F2 needs that face's widths.
  const std::string pdf = Document({"<< /F1 20 0 R /F2 21 0 R >>"},
                                   {{20, Type0("IPAPGothic", "42 0 R", 30)},
                                    {21, TrueType("IPAPGothic")},
                                    {30, CIDFont("IPAPGothic", "")},
                                    {42, kCMapStream}});
  // The same run without the limit first, and a failure that writes the log:
  // the sanitizers' runtime needs descriptors of its own for the first check
  // of each type, so it has to meet the types involved while it still can.
  const std::string warm = dir_.Write("warm.pdf", pdf);
  ASSERT_EQ(Repair(warm, ""), 0) << message_;
  EXPECT_EQ(Repair(dir_.Write("warm-fail.pdf", "GIF89a\n"), ""), 1);
  ::truncate(log_.c_str(), 0);
  const std::string path = dir_.Write("in.pdf", pdf);
  ExhaustDescriptors observer;
  EXPECT_EQ(Repair(path, "", &observer), 1);
  observer.Release();
  ASSERT_TRUE(observer.exhausted());
  EXPECT_EQ(message_, "cannot create PDF Font: IPAPGothic");
  const std::string log = Log();
  const std::string line = "%%[ Error: cannot create PDF Font: IPAPGothic ]%%\n";
  ASSERT_EQ(log.compare(0, line.size(), line), 0) << log;
  EXPECT_TRUE(std::regex_match(log.substr(line.size()), std::regex("Module: .+\nMethod: .+\nType: .+\nFactor: .*\n")))
      << log;
  EXPECT_EQ(ReadBytes(path), pdf);
}

TEST_F(RepairFailures, ALibraryThatCannotBeCreatedIsReported) {
  const std::string input = dir_.Write("in.pdf", kOneFont);
  const std::string output = dir_.Path("out.pdf");
  RepairOptions options;
  options.tempDir = "/" + std::string(5000, 't');
  EXPECT_EQ(RepairFile(input.c_str(), output.c_str(), "1.2.0", options, &message_), 1);
  EXPECT_EQ(message_, "cannot create PDFDriver");
  EXPECT_EQ(Log(), "cannot initialize libkoyo\n");
  EXPECT_FALSE(koyo::platform::FileExists(output.c_str()));
  EXPECT_EQ(ReadBytes(input), kOneFont);
}

// ---- in place ---------------------------------------------------------------------

// The file with every date a repair stamps made alike, so that two runs can be
// compared byte for byte.
std::string Undated(const std::string& pdf) {
  static const std::regex date("\\(D:\\d{14}");
  return std::regex_replace(pdf, date, "(D:00000000000000");
}

struct InPlaceCase {
  const char* name;
  std::string pdf;
  bool changes;  // whether the tool writes an update
};

void PrintTo(const InPlaceCase& c, std::ostream* os) { *os << c.name; }

std::vector<InPlaceCase> InPlaceCases() {
  const std::string fonts = Document({"<< /F1 20 0 R /F2 21 0 R >>", "<< /F1 20 0 R >>"},
                                     {{20, TrueType("IPAMincho")},
                                      {21, Type0("HeiseiMin-W3", "/90ms-RKSJ-H", 30)},
                                      {30, CIDFont("HeiseiMin-W3", "")}});
  // A cross-reference table that points at nothing: the document is
  // recovered by searching it, and the update lists every object found.
  std::string damaged = fonts;
  const size_t start = damaged.rfind("startxref\n") + 10;
  damaged.replace(start, damaged.find('\n', start) - start, "7");
  return {
      {"FontsReplaced", fonts, true},
      {"NoLineEndAtTheEnd", fonts.substr(0, fonts.size() - 1), true},
      {"BytesBeforeTheHeader", "junk before the header\n" + fonts, true},
      {"Recovered", damaged, true},
      {"NothingToReplace", Document({"<< /F1 20 0 R >>"}, {{20, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"}}),
       false},
  };
}

class RepairInPlace : public ::testing::TestWithParam<InPlaceCase> {};

// A repair in place appends to the file exactly what a repair into a copy
// appends to the copy, for the tool (nothing written when nothing is
// replaced) and the exports (an update always). The file stays the same file:
// its inode, its other names, its permissions; a run with nothing to write
// leaves even its modification time.
TEST_P(RepairInPlace, AppendsToTheFileWhatACopyGets) {
  const InPlaceCase& c = GetParam();
  for (bool tool : {true, false}) {
    SCOPED_TRACE(tool ? "tool" : "exports");
    ScratchDir dir;
    const std::string source = dir.Write("source.pdf", c.pdf);
    const std::string copy = dir.Path("copy.pdf");
    const std::string input = dir.Write("in.pdf", c.pdf);
    const std::string link = dir.Path("link.pdf");
    ASSERT_EQ(::link(input.c_str(), link.c_str()), 0);
    ASSERT_EQ(::chmod(input.c_str(), 0604), 0);
    const struct timespec old[2] = {{978307200, 0}, {978307200, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, input.c_str(), old, 0), 0);
    struct stat before;
    ASSERT_EQ(::stat(input.c_str(), &before), 0);

    RepairOptions options;
    options.writeOnlyChanges = tool;
    std::string message;
    ASSERT_EQ(RepairFile(source.c_str(), copy.c_str(), "1.2.0", options, &message), 0) << message;
    ASSERT_EQ(RepairFile(input.c_str(), nullptr, "1.2.0", options, &message), 0) << message;

    const std::string repaired = ReadBytes(input);
    EXPECT_EQ(Undated(repaired), Undated(ReadBytes(copy)));
    EXPECT_EQ(repaired.compare(0, c.pdf.size(), c.pdf), 0);
    EXPECT_EQ(repaired.size() > c.pdf.size(), c.changes || !tool);
    EXPECT_EQ(ReadBytes(link), repaired);
    struct stat after;
    ASSERT_EQ(::stat(input.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(after.st_mode & 07777, 0604u);
    if (repaired.size() == c.pdf.size()) {
      EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec) << "a file with nothing to write was written";
    }
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path(""))) {
      names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, (std::set<std::string>{"copy.pdf", "in.pdf", "link.pdf", "source.pdf"}));
    if (repaired.size() > c.pdf.size() && test::HaveTool("qpdf")) {
      EXPECT_EQ(test::QpdfProblems(input), "");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Documents, RepairInPlace, ::testing::ValuesIn(InPlaceCases()),
                         [](const ::testing::TestParamInfo<InPlaceCase>& info) { return std::string(info.param.name); });

// ---- the Info dictionary --------------------------------------------------------

std::string Now() {
  char text[32];
  std::time_t t = std::time(nullptr);
  std::tm local;
  ::localtime_r(&t, &local);
  std::strftime(text, sizeof text, "D:%Y%m%d%H%M%S", &local);
  return text;
}

// The date under key in an Info dictionary's text, or "".
std::string DateOf(const std::string& info, const std::string& key) {
  std::smatch m;
  return std::regex_search(info, m, std::regex("/" + key + " \\(([^)]*)\\)\r\n")) ? std::string(m[1]) : "";
}

struct InfoCase {
  const char* name;
  std::string info;          // the Info dictionary of the input ("" for none)
  std::string creationDate;  // expected after the repair; "now" for the save time
  std::string modDate;       // the same; "" for absent
};

void PrintTo(const InfoCase& c, std::ostream* os) { *os << c.name; }

class RepairInfo : public ::testing::TestWithParam<InfoCase> {};

TEST_P(RepairInfo, DatesFollowTheSaveRules) {
  const InfoCase& c = GetParam();
  ScratchDir dir;
  const std::string pdf = Document({"<< /F1 20 0 R >>"}, {{20, TrueType("IPAMincho")}}, c.info);
  const std::string path = dir.Write("in.pdf", pdf);
  const std::string before = Now();
  std::string message;
  ASSERT_EQ(RepairFile(path.c_str(), nullptr, "1.2.0", RepairOptions(), &message), 0) << message;
  const std::string after = Now();
  Update u = test::ExpectOneUpdate(pdf, ReadBytes(path));
  const long long infoNumber = [&] {
    std::smatch m;
    return std::regex_search(u.trailer, m, std::regex("/Info (\\d+) 0 R")) ? std::stoll(m[1]) : -1LL;
  }();
  ASSERT_GT(infoNumber, 0) << u.trailer;
  if (!c.info.empty()) {
    EXPECT_EQ(infoNumber, 3);
  }
  const std::string& info = u.Text(static_cast<int>(infoNumber));
  EXPECT_NE(info.find("/Producer (libkoyo)\r\n"), std::string::npos) << info;

  auto check = [&](const std::string& key, const std::string& expected) {
    const std::string value = DateOf(info, key);
    if (expected == "now") {
      // Fourteen digits, every field with its leading zeros, at the save time.
      EXPECT_TRUE(std::regex_match(value, std::regex("D:\\d{14}"))) << key << ": " << value;
      EXPECT_GE(value, before) << key;
      EXPECT_LE(value, after) << key;
    } else {
      EXPECT_EQ(value, expected) << key << " in " << info;
    }
  };
  check("CreationDate", c.creationDate);
  check("ModDate", c.modDate);
}

INSTANTIATE_TEST_SUITE_P(
    Dates, RepairInfo,
    ::testing::Values(
        InfoCase{"CreationDateKept", "<< /CreationDate (D:20010203070509) /ModDate (D:2002) /Producer (x) >>",
                 "D:20010203070509", "now"},
        InfoCase{"CreationDateAdded", "<< /Title (t) /ModDate (D:20020101000000) >>", "now", "D:20020101000000"},
        InfoCase{"NoInfo", "", "now", ""}),
    [](const ::testing::TestParamInfo<InfoCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kanafix
