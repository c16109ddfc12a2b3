/*
 * Tests the reporting side of the command-line front end. EncodeReport and DecodeReport must carry
 * a FileReport across unchanged and refuse broken data. FormatTextReport gives an aligned table
 * and FormatJsonReport gives one JSON line per file. RunTotals and FormatSummary count outcomes
 * and set the exit status, and ReportCollector fills a FileReport from RepairObserver calls. Visit
 * and Sample build the inputs. Expected strings are compared byte for byte, so any change to
 * spacing or wording in the formatters must be copied here.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "JsonValue.h"
#include "front/cli/JsonReport.h"
#include "front/cli/ReportCollector.h"
#include "front/cli/ReportWire.h"
#include "front/cli/Summary.h"
#include "front/cli/TextReport.h"

namespace kanafix::cli {
namespace {

// Builds a FontVisit from the values reports show. A negative object number marks a direct
// dictionary, and its generation becomes -1 (0 otherwise). That is why the text report prints
// "direct" rather than "N 0 R" for it and JSON gives null for both fields.
FontVisit Visit(int32_t page, const char* name, int32_t object, const char* subtype, const std::string& base) {
  FontVisit v;
  v.page = page;
  v.resourceName = name;
  v.objectNumber = object;
  v.generation = object < 0 ? -1 : 0;
  v.subtype = subtype;
  v.baseFont = base;
  return v;
}

// A report like that of a three-page file with a shared font, a Japanese
// BaseFont, a direct dictionary and a standard font.
FileReport Sample() {
  FileReport r;
  r.input = "in/shared.pdf";
  r.output = "out/shared-2.pdf";
  r.renamedFrom = "shared.pdf";
  r.ok = true;
  r.pages = 3;
  r.replaced.push_back({Visit(1, "F1", 1, "TrueType", "IPAPMincho"), "90msp-RKSJ-H"});
  // The BaseFont holds raw non-ASCII bytes; the text and JSON tests below expect it to come out as
  // a different, UTF-8 byte sequence.
  r.replaced.push_back({Visit(3, "F10", 12, "TrueType", "IPA P\x96\xbe\x92\xa9"), "90msp-RKSJ-H"});
  r.skipped.push_back({Visit(1, "F0", 2, "Type1", "Helvetica"), SkipReason::kNotInstalled});
  // Object -1 gives generation -1: this is the direct-dictionary entry, which the JSON test
  // expects to have null object and generation.
  r.skipped.push_back({Visit(3, "D1", -1, "TrueType", "IPAGothic"), SkipReason::kDirect});
  return r;
}

// Stresses the wire format with awkward values, then checks that a decode followed by a re-encode
// reproduces the same bytes.
TEST(ReportWire, RoundTripKeepsEveryField) {
  FileReport r = Sample();
  std::string everyByte;
  // All 256 byte values, NUL included, so no byte may act as a terminator or separator inside a
  // string field.
  for (int b = 0; b < 256; ++b) everyByte.push_back(static_cast<char>(b));
  // The message ends in digits between semicolons, the same shape as the encoded numbers that
  // DecodeReport refuses below, and it must still come back as plain text.
  r.message = everyByte + ";12;";
  r.replaced[0].font.baseFont = everyByte;
  r.skipped[1].font.generation = -1;
  r.dryRun = true;
  // INT32_MAX as an object number and an empty BaseFont test the edges of the number and string
  // fields. This entry and the next two add three more skip reasons.
  r.skipped.push_back({Visit(2, "F9", 2147483647, "Type0", ""), SkipReason::kEncodingStream});
  r.skipped.push_back({Visit(2, "F8", 8, "Type0", "HeiseiMin-W3"), SkipReason::kComplete});
  r.skipped.push_back({Visit(2, "F7", 7, "TrueType", "MS-Gothic"), SkipReason::kNoJapaneseFont});
  r.replaced[1].font.standIn = "IPA\xe6\x98\x8e\xe6\x9c\x9d";
  // A complete font given a subset, and one that could not be.
  r.skipped[3].hasEmbedding = true;
  // Positional Embedding fields, as the checks below confirm: embedded, why, fontFamily, glyphs,
  // bytes.
  r.skipped[3].embedding = {true, "", "IPAPMincho", 59, 12768};
  r.skipped[4].hasEmbedding = true;
  // Only the reason is set; embedded keeps its default, which the round trip must bring back as
  // false.
  r.skipped[4].embedding.why = "its CIDs are not Adobe-Japan1";

  FileReport back;
  ASSERT_TRUE(DecodeReport(EncodeReport(r), &back));
  // Comparing the re-encoding covers every field at once, including those not checked one by one
  // below.
  EXPECT_EQ(EncodeReport(back), EncodeReport(r));
  EXPECT_EQ(back.message, r.message);
  EXPECT_EQ(back.replaced[0].font.baseFont, everyByte);
  EXPECT_EQ(back.skipped[2].font.objectNumber, 2147483647);
  EXPECT_EQ(back.skipped[2].reason, SkipReason::kEncodingStream);
  EXPECT_EQ(back.skipped[3].reason, SkipReason::kComplete);
  EXPECT_EQ(back.skipped[4].reason, SkipReason::kNoJapaneseFont);
  EXPECT_EQ(back.replaced[1].font.standIn, r.replaced[1].font.standIn);
  EXPECT_TRUE(back.dryRun);
  // Entry 2 never had an embedding set, so the flag must stay false rather than be inferred from
  // other fields.
  EXPECT_FALSE(back.skipped[2].hasEmbedding);
  ASSERT_TRUE(back.skipped[3].hasEmbedding);
  EXPECT_TRUE(back.skipped[3].embedding.embedded);
  EXPECT_EQ(back.skipped[3].embedding.glyphs, 59);
  EXPECT_EQ(back.skipped[3].embedding.bytes, 12768);
  EXPECT_EQ(back.skipped[3].embedding.fontFamily, "IPAPMincho");
  ASSERT_TRUE(back.skipped[4].hasEmbedding);
  EXPECT_FALSE(back.skipped[4].embedding.embedded);
  EXPECT_EQ(back.skipped[4].embedding.why, "its CIDs are not Adobe-Japan1");
}

TEST(ReportWire, TruncatedOrCorruptDataIsRefused) {
  const std::string data = EncodeReport(Sample());
  // A worker that died while writing leaves a prefix.
  for (size_t n = 0; n < data.size(); ++n) {
    FileReport back;
    EXPECT_FALSE(DecodeReport(data.substr(0, n), &back)) << n;
  }
  FileReport back;
  // One extra byte must also fail: the decoder has to consume the data exactly.
  EXPECT_FALSE(DecodeReport(data + "x", &back));
  // A count far outside the 32-bit range, and a negative one, are refused rather than wrapped.
  EXPECT_FALSE(DecodeReport("99999999999999999999;", &back));
  EXPECT_FALSE(DecodeReport("-1;", &back));
  // A skip reason outside the known ones: found where two reports that
  // differ only in it differ.
  FileReport one;
  one.skipped.push_back({Visit(1, "F", 1, "T", "B"), SkipReason::kDirect});
  std::string bad = EncodeReport(one);
  one.skipped[0].reason = SkipReason::kNotInstalled;
  const std::string other = EncodeReport(one);
  // Equal sizes keep std::mismatch within other's bounds. The first differing byte is then where
  // the reason is written.
  ASSERT_EQ(bad.size(), other.size());
  const size_t at = std::mismatch(bad.begin(), bad.end(), other.begin()).first - bad.begin();
  ASSERT_LT(at, bad.size());
  // Before it is changed the data decodes, so the refusal below comes from the reason byte alone.
  EXPECT_TRUE(DecodeReport(bad, &back));
  // '8' is written where the reason goes; the decoder must refuse it as a reason it does not know.
  bad[at] = '8';
  EXPECT_FALSE(DecodeReport(bad, &back));
}

TEST(TextReport, HeaderAndAlignedFontLines) {
  // Each column is padded to its widest entry across replaced and skipped lines together. For
  // example, "F10" makes F1, F0 and D1 take one extra space, and "12 0 R" sets the width of the
  // object column, which "direct" also fills.
  EXPECT_EQ(FormatTextReport(Sample()),
            "in/shared.pdf -> out/shared-2.pdf (renamed from shared.pdf): 3 pages, 2 fonts replaced, 2 left alone\n"
            "  page 1  F1   1 0 R   TrueType  IPAPMincho  -> 90msp-RKSJ-H\n"
            "  page 3  F10  12 0 R  TrueType  IPA P\xe6\x98\x8e\xe6\x9c\x9d   -> 90msp-RKSJ-H\n"
            "  page 1  F0   2 0 R   Type1     Helvetica   left alone: not installed\n"
            "  page 3  D1   direct  TrueType  IPAGothic   left alone: direct font dictionary\n");

  FileReport r;
  r.input = r.output = "a.pdf";
  r.ok = true;
  r.pages = 1;
  // Input equal to output gives "(in place)", and one page is written in the singular.
  EXPECT_EQ(FormatTextReport(r), "a.pdf (in place): 1 page, nothing to do\n");
  r.dryRun = true;
  // A dry run changes the wording: "nothing to replace" and "to replace" instead of "nothing to
  // do" and "replaced".
  EXPECT_EQ(FormatTextReport(r), "a.pdf (dry run): 1 page, nothing to replace\n");
  r.replaced.push_back({Visit(1, "F1", 1, "TrueType", "IPAGothic"), "90ms-RKSJ-H"});
  EXPECT_EQ(FormatTextReport(r),
            "a.pdf (dry run): 1 page, 1 font to replace\n"
            "  page 1  F1  1 0 R  TrueType  IPAGothic  -> 90ms-RKSJ-H\n");
  // A stand-in is named after the encoding; the reasons of the stand-in rules.
  r.replaced[0].font.baseFont = "MS-Mincho";
  // A standIn adds "(metrics of ...)" after the encoding; the BaseFont column still shows the name
  // as written.
  r.replaced[0].font.standIn = "IPAMincho";
  r.skipped.push_back({Visit(1, "F2", 2, "Type0", "HeiseiMin-W3"), SkipReason::kComplete});
  r.skipped.push_back({Visit(1, "F3", 3, "TrueType", "MS-Gothic"), SkipReason::kNoJapaneseFont});
  EXPECT_EQ(FormatTextReport(r),
            "a.pdf (dry run): 1 page, 1 font to replace, 2 left alone\n"
            "  page 1  F1  1 0 R  TrueType  MS-Mincho     -> 90ms-RKSJ-H (metrics of IPAMincho)\n"
            "  page 1  F2  2 0 R  Type0     HeiseiMin-W3  left alone: already has widths\n"
            "  page 1  F3  3 0 R  TrueType  MS-Gothic     left alone: not installed: no Japanese font on this system; "
            "install fonts-ipafont\n");

  // With --embed a complete font left alone gets a subset: its line follows
  // the table, and a file with nothing replaced but that has changed.
  FileReport complete;
  complete.input = complete.output = "c.pdf";
  complete.ok = true;
  complete.pages = 1;
  complete.skipped.push_back({Visit(1, "F1", 1, "Type1", "Helvetica"), SkipReason::kNotInstalled});
  // Positional FontSkip fields: the visit, the reason, hasEmbedding, then the Embedding.
  complete.skipped.push_back({Visit(1, "F2", 2, "Type0", "HeiseiMin-W3"), SkipReason::kComplete, true,
                              Embedding{true, "", "IPAPMincho", 59, 12768}});
  // The embedding line comes after the table, and the header counts the complete font as embedded.
  // 12768 bytes shows as 13 KB.
  EXPECT_EQ(FormatTextReport(complete),
            "c.pdf (in place): 1 page, 1 complete font embedded, 2 left alone\n"
            "  page 1  F1  1 0 R  Type1  Helvetica     left alone: not installed\n"
            "  page 1  F2  2 0 R  Type0  HeiseiMin-W3  left alone: already has widths\n"
            "  F2 HeiseiMin-W3 embedded: 59 glyphs of IPAPMincho (13 KB)\n");
  // When embedding fails the header falls back to "nothing to do", and the line gives the reason
  // instead of a size.
  complete.skipped[1].embedding = Embedding{false, "its licence forbids embedding", "", 0, 0};
  EXPECT_EQ(FormatTextReport(complete),
            "c.pdf (in place): 1 page, nothing to do, 2 left alone\n"
            "  page 1  F1  1 0 R  Type1  Helvetica     left alone: not installed\n"
            "  page 1  F2  2 0 R  Type0  HeiseiMin-W3  left alone: already has widths\n"
            "  F2 HeiseiMin-W3 not embedded: its licence forbids embedding\n");
}

TEST(Report, PlacesWithinThePageAndOfTheDocument) {
  FileReport r;
  r.input = r.output = "a.pdf";
  r.ok = true;
  r.pages = 3;
  FontVisit inForm = Visit(3, "F1", 7, "TrueType", "MS-Mincho");
  inForm.where = "form /Fm1, form /Fm2";
  FontVisit inForm2 = Visit(0, "F2", 8, "TrueType", "MS-Gothic");
  inForm2.where = "AcroForm default resources";
  r.replaced.push_back({inForm, "90ms-RKSJ-H"});
  r.replaced.push_back({inForm2, "90ms-RKSJ-H"});
  // A place joins the page with the where text. Page 0 prints only the where text and makes JSON's
  // page null. The place column is padded to the longest place.
  EXPECT_EQ(FormatTextReport(r),
            "a.pdf (in place): 3 pages, 2 fonts replaced\n"
            "  page 3, form /Fm1, form /Fm2  F1  7 0 R  TrueType  MS-Mincho  -> 90ms-RKSJ-H\n"
            "  AcroForm default resources    F2  8 0 R  TrueType  MS-Gothic  -> 90ms-RKSJ-H\n");
  test::JsonValue v;
  std::string error;
  ASSERT_TRUE(test::ParseJson(FormatJsonReport(r), &v, &error)) << error;
  EXPECT_EQ(v["replaced"][0]["page"].number, 3);
  EXPECT_EQ(v["replaced"][0]["place"].text, "page 3, form /Fm1, form /Fm2");
  EXPECT_EQ(v["replaced"][1]["page"].kind, test::JsonValue::kNull);
  EXPECT_EQ(v["replaced"][1]["place"].text, "AcroForm default resources");
  FileReport back;
  ASSERT_TRUE(DecodeReport(EncodeReport(r), &back));
  EXPECT_EQ(back.replaced[0].font.where, "form /Fm1, form /Fm2");
  EXPECT_EQ(back.replaced[1].font.page, 0);
}

TEST(JsonReport, OneParsableLineWithEveryField) {
  FileReport r = Sample();
  // Byte 0xFF and a double quote: the test expects the byte as "#FF" and the quote to survive JSON
  // escaping.
  r.replaced[0].font.baseFont = "Bad\xff\"Name";
  r.replaced[1].font.standIn = "IPAPMincho";
  const std::string line = FormatJsonReport(r);
  ASSERT_EQ(line.back(), '\n');
  // The only newline is the final one, so each report is one line of a JSON-lines stream.
  EXPECT_EQ(line.find('\n'), line.size() - 1);

  test::JsonValue v;
  std::string error;
  ASSERT_TRUE(test::ParseJson(line, &v, &error)) << error << "\n" << line;
  EXPECT_EQ(v["file"].text, "in/shared.pdf");
  EXPECT_EQ(v["output"].text, "out/shared-2.pdf");
  EXPECT_EQ(v["renamedFrom"].text, "shared.pdf");
  EXPECT_EQ(v["status"].text, "ok");
  EXPECT_EQ(v["message"].text, "");
  EXPECT_FALSE(v["dryRun"].boolean);
  EXPECT_EQ(v["pages"].number, 3);
  ASSERT_EQ(v["replaced"].items.size(), 2u);
  EXPECT_EQ(v["replaced"][0]["baseFont"].text, "Bad#FF\"Name");
  EXPECT_EQ(v["replaced"][1]["baseFont"].text, "IPA P\xe6\x98\x8e\xe6\x9c\x9d");
  EXPECT_EQ(v["replaced"][1]["object"].number, 12);
  EXPECT_EQ(v["replaced"][1]["generation"].number, 0);
  EXPECT_EQ(v["replaced"][1]["page"].number, 3);
  EXPECT_EQ(v["replaced"][1]["place"].text, "page 3");
  EXPECT_EQ(v["replaced"][1]["resource"].text, "F10");
  EXPECT_EQ(v["replaced"][1]["subtype"].text, "TrueType");
  EXPECT_EQ(v["replaced"][1]["encoding"].text, "90msp-RKSJ-H");
  EXPECT_EQ(v["replaced"][1]["standIn"].text, "IPAPMincho");
  EXPECT_EQ(v["replaced"][0]["standIn"].kind, test::JsonValue::kNull);
  ASSERT_EQ(v["skipped"].items.size(), 2u);
  EXPECT_EQ(v["skipped"][0]["reason"].text, "not-installed");
  EXPECT_EQ(v["skipped"][1]["reason"].text, "direct");
  EXPECT_EQ(v["skipped"][1]["reasonText"].text, "direct font dictionary");
  EXPECT_EQ(v["skipped"][1]["object"].kind, test::JsonValue::kNull);
  EXPECT_EQ(v["skipped"][1]["generation"].kind, test::JsonValue::kNull);
  // With hasEmbedding false the key is absent, not null.
  EXPECT_FALSE(v["skipped"][1].Has("embedding"));

  // A complete font given a subset carries the same embedding object as a
  // replaced one.
  r.skipped[0].hasEmbedding = true;
  r.skipped[0].embedding = {true, "", "IPAPGothic", 4, 1780};
  ASSERT_TRUE(test::ParseJson(FormatJsonReport(r), &v, &error)) << error;
  EXPECT_TRUE(v["skipped"][0]["embedding"]["embedded"].boolean);
  EXPECT_EQ(v["skipped"][0]["embedding"]["font"].text, "IPAPGothic");
  EXPECT_EQ(v["skipped"][0]["embedding"]["glyphs"].number, 4);
  EXPECT_EQ(v["skipped"][0]["embedding"]["bytes"].number, 1780);

  // A report left with ok false and no pages is "failed", with pages and renamedFrom null.
  FileReport failed;
  failed.input = failed.output = "x.pdf";
  failed.message = "cannot open PDF Document: x.pdf";
  ASSERT_TRUE(test::ParseJson(FormatJsonReport(failed), &v, &error)) << error;
  EXPECT_EQ(v["status"].text, "failed");
  EXPECT_EQ(v["message"].text, failed.message);
  EXPECT_EQ(v["pages"].kind, test::JsonValue::kNull);
  EXPECT_EQ(v["renamedFrom"].kind, test::JsonValue::kNull);
  EXPECT_TRUE(v["replaced"].items.empty());
}

TEST(Summary, CountsFilesByOutcomeAndNamesFailuresInOrder) {
  RunTotals totals;
  FileReport ok = Sample();
  FileReport nothing;
  nothing.ok = true;
  FileReport bad1, bad2;
  bad1.input = "z.pdf";
  bad1.message = "cannot open PDF Document: z.pdf";
  bad2.input = "a.pdf";
  bad2.message = "file not found: a.pdf";
  // The same report added twice counts twice: 2 repaired and 2 × 2 = 4 fonts replaced. Failures
  // keep the order of Add, so z.pdf comes before a.pdf.
  for (const FileReport* r : {&ok, &bad1, &nothing, &ok, &bad2}) totals.Add(*r);
  EXPECT_EQ(totals.Files(), 5);
  // Any failed file makes the exit status 1; the clean run below gives 0.
  EXPECT_EQ(totals.ExitStatus(), 1);
  EXPECT_EQ(FormatSummary(totals, false),
            "5 files: 2 repaired, 1 with nothing to do, 2 failed; 4 fonts replaced\n"
            "failed: z.pdf: cannot open PDF Document: z.pdf\n"
            "failed: a.pdf: file not found: a.pdf\n");

  // A file whose only change is a subset in a complete font was repaired.
  FileReport embedded;
  embedded.ok = true;
  embedded.skipped.push_back({Visit(1, "F2", 2, "Type0", "HeiseiMin-W3"), SkipReason::kComplete, true,
                              Embedding{true, "", "IPAPMincho", 59, 12768}});
  RunTotals withComplete;
  withComplete.Add(embedded);
  // A file that only embedded a subset into a complete font counts as repaired, with 0 fonts
  // replaced.
  EXPECT_EQ(FormatSummary(withComplete, false), "1 file: 1 repaired, 0 with nothing to do, 0 failed; 0 fonts replaced\n");

  RunTotals clean;
  clean.Add(nothing);
  EXPECT_EQ(clean.ExitStatus(), 0);
  // The flag switches to dry-run wording: "to repair" and "to replace".
  EXPECT_EQ(FormatSummary(clean, true), "1 file: 0 to repair, 1 with nothing to do, 0 failed; 0 fonts to replace\n");
}

}  // namespace
}  // namespace kanafix::cli

namespace kanafix::cli {
namespace {

TEST(ReportCollector, ListsEachFontObjectLeftAloneOnceAndEveryDirectFont) {
  FileReport report;
  ReportCollector collector(report);
  RepairObserver& observer = collector;
  // OnDocument sets the page count; the second argument is given false here.
  observer.OnDocument(3, false);
  observer.OnReplaced(Visit(1, "F1", 1, "TrueType", "IPAPMincho"), "90msp-RKSJ-H");
  observer.OnSkipped(Visit(1, "H", 2, "Type1", "Helvetica"), SkipReason::kNotInstalled);
  // Object 2 on a second page is not listed again, while a different object with the same BaseFont
  // (7) is listed.
  observer.OnSkipped(Visit(2, "H", 2, "Type1", "Helvetica"), SkipReason::kNotInstalled);
  observer.OnSkipped(Visit(2, "X", 7, "Type1", "Helvetica"), SkipReason::kNotInstalled);
  observer.OnSkipped(Visit(3, "D1", -1, "TrueType", "IPAGothic"), SkipReason::kDirect);
  // Direct fonts have no object number to match on, so each visit is listed, even with the same
  // BaseFont.
  observer.OnSkipped(Visit(3, "D2", -1, "TrueType", "IPAGothic"), SkipReason::kDirect);
  EXPECT_EQ(report.pages, 3);
  ASSERT_EQ(report.replaced.size(), 1u);
  EXPECT_EQ(report.replaced[0].encoding, "90msp-RKSJ-H");
  ASSERT_EQ(report.skipped.size(), 4u);
  EXPECT_EQ(report.skipped[0].font.page, 1);
  EXPECT_EQ(report.skipped[1].font.objectNumber, 7);
  EXPECT_EQ(report.skipped[2].font.resourceName, "D1");
  EXPECT_EQ(report.skipped[3].font.resourceName, "D2");

  // Embedding reaches the replaced font, or the complete font left alone.
  observer.OnSkipped(Visit(1, "C", 9, "Type0", "HeiseiMin-W3"), SkipReason::kComplete);
  observer.OnEmbedding(Visit(1, "F1", 1, "TrueType", "IPAPMincho"), Embedding{true, "", "IPAPMincho", 3, 900});
  // The embedding for the complete font goes to its skipped entry; the earlier skipped entries
  // keep no embedding.
  observer.OnEmbedding(Visit(1, "C", 9, "Type0", "HeiseiMin-W3"), Embedding{true, "", "IPAPMincho", 5, 1200});
  ASSERT_TRUE(report.replaced[0].hasEmbedding);
  EXPECT_EQ(report.replaced[0].embedding.glyphs, 3);
  ASSERT_EQ(report.skipped.size(), 5u);
  ASSERT_TRUE(report.skipped[4].hasEmbedding);
  EXPECT_EQ(report.skipped[4].embedding.glyphs, 5);
  EXPECT_FALSE(report.skipped[0].hasEmbedding);
}

}  // namespace
}  // namespace kanafix::cli
