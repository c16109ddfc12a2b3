// The text scanner: what it finds in content (fonts chosen, bytes shown,
// forms drawn, q/Q and BT/ET), what it passes over (other operators, inline
// images, comments, dictionaries), where it stops, and that on content the
// full parser reads it finds exactly what the parser's operators say.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "koyo/document/CPDFDoc.h"
#include "koyo/object/CPDFArray.h"
#include "koyo/object/CPDFStream.h"
#include "koyo/structure/CPDFPage.h"
#include "tests/content/TextEvents.h"

namespace koyo {
namespace {

using test::ParsedTextLines;
using test::ScannedTextLines;
using Lines = std::vector<std::string>;

struct Case {
  const char* name;
  std::string content;
  Lines lines;
};

TEST(TextShowScanner, FindsTheTextOperatorsWithTheirOperands) {
  const Case cases[] = {
      {"a text object", "BT /F1 12 Tf 10 20 Td (Ab) Tj ET", {"BT", "Tf F1", "show <4162>", "ET"}},
      {"TJ joins its strings, numbers apart", "[(a) -120 <6263> 3.5 (d)] TJ", {"show <61626364>"}},
      {"quotes show their last operand", "(x) ' 1 2 (y) \"", {"show <78>", "show <79>"}},
      {"literal escapes and nested parentheses", "(a\\(b\\)\\101\\n(c)\\\r\nd) Tj", {"show <61286229410a28632964>"}},
      {"hexadecimal with white space and an odd digit", "<82 A0\n8>Tj", {"show <82a080>"}},
      {"names with escapes", "/F#231 9 Tf /Fm#20A Do", {"Tf F#1", "Do Fm A"}},
      {"q and Q", "q q Q 1 0 0 1 0 0 cm Q", {"q", "q", "Q", "Q"}},
      {"comments hide operators", "% (no) Tj\n(yes) Tj %BT", {"show <796573>"}},
      {"a dictionary operand", "/Span << /ActualText (no) /K [(no)] >> BDC (yes) Tj EMC", {"show <796573>"}},
      {"operands that do not fit are passed over", "12 Tj (s) TJ 5 Do /N Tj [(a)] Tj", {}},
      {"Tf finds its name among its operands", "/F2 10 Tf", {"Tf F2"}},
      {"unknown operators are passed over", "(a) foo (b) Tj", {"show <62>"}},
      {"compatibility sections are read through", "BX /X bar EX (c) Tj", {"show <63>"}},
      {"an inline image is passed over, data included", "BI /W 4 /H 1 /BPC 8 /CS /G ID (Tj EI (z) Tj",
       {"show <7a>"}},
      {"an abbreviated image found by its EI", "BI /F /AHx ID 00) Tj>\nEI Q", {"Q"}},
      {"a string after an array replaces its strings", "[(a)] (b) Tj", {"show <62>"}},
      {"strings of nested arrays are not shown", "[(a) [(b)] (c)] TJ", {"show <6163>"}},
      {"stray closers", ") } > ] (a) Tj", {"show <61>"}},
  };
  for (const Case& c : cases) {
    bool failed = true;
    EXPECT_EQ(ScannedTextLines(c.content, &failed), c.lines) << c.name;
    EXPECT_FALSE(failed) << c.name;
  }
}

// Strings and comments are searched many bytes at a time: their ends, escapes
// and nested parentheses are found at every place in and around a block.
TEST(TextShowScanner, FindsStringAndCommentEndsAtEveryPlace) {
  for (size_t before = 0; before < 40; ++before) {
    const std::string filler(before, '\x82');
    const std::string snippets[] = {
        "(" + filler + ") Tj",
        "(" + filler + "\\)x) Tj (" + filler + "(a)b) Tj",
        "[(" + filler + ") 5 (" + filler + "\\\\)] TJ",
        "%" + filler + " (no) Tj\r(" + filler + "\n) Tj %" + filler + "\n/F1 1 Tf",
        "% " + filler,
    };
    for (const std::string& text : snippets) {
      Lines parsed;
      ASSERT_TRUE(ParsedTextLines(text, parsed)) << text;
      bool failed = true;
      EXPECT_EQ(ScannedTextLines(text, &failed), parsed) << text;
      EXPECT_FALSE(failed) << text;
    }
    bool failed = false;
    EXPECT_EQ(ScannedTextLines("(" + filler + "\\) Tj", &failed), Lines{}) << before;
    EXPECT_TRUE(failed) << "a string without its end, " << before << " bytes in";
  }
}

TEST(TextShowScanner, StopsWhereTheTextCannotBeReadOn) {
  const Case cases[] = {
      {"a string without its end", "(a) Tj (b\\) Tj", {"show <61>"}},
      {"a hexadecimal string without its end", "(a) Tj <41", {"show <61>"}},
      {"an inline image without EI", "q BI /W 1 ID abc", {"q"}},
      {"an inline image with a bad key", "q BI 5 ID x EI Q", {"q"}},
  };
  for (const Case& c : cases) {
    bool failed = false;
    EXPECT_EQ(ScannedTextLines(c.content, &failed), c.lines) << c.name;
    EXPECT_TRUE(failed) << c.name;
  }
}

TEST(TextShowScanner, PassesOverTheStringsOfAFontNotWanted) {
  // Strings alone, in arrays, escaped and hexadecimal, with each show
  // operator; F2's are wanted, F1's not.
  const std::string text =
      "BT /F1 1 Tf (a\\101) Tj [(b) 2 <63>] TJ (x) ' /F2 1 Tf (d\\(e) Tj [(f) -1 <67>] TJ 1 2 (h) \" "
      "/F1 1 Tf (i\\051) Tj ET";
  bool failed = true;
  EXPECT_EQ(ScannedTextLines(text, &failed, true, [](std::string_view font) { return font == "F2"; }),
            (Lines{"BT", "Tf F1", "show <>", "show <>", "show <>", "Tf F2", "show <642865>", "show <6667>",
                   "show <68>", "Tf F1", "show <>", "ET"}));
  EXPECT_FALSE(failed);
}

TEST(TextShowScanner, FindsWhatTheParserReads) {
  const std::string snippets[] = {
      "BT /F1 1 Tf (a) Tj [(b) 1 (c)] TJ 1 2 (d) \" (e) ' ET",
      "q /Im1 Do Q q 1 0 0 1 5 5 cm /Fm2 Do Q",
      "/P << /MCID 3 >> BDC BT /T1_0 1 Tf <0001 0002> Tj ET EMC",
      "BI /W 2 /H 2 /BPC 8 /CS /G ID \x01\x02\x03\x04 EI BT /F 2 Tf (x) Tj ET",
      "BT /F#20x 1 Tf (\\101\\102\\\nC) Tj ET % Tj\n",
      // Broken dictionaries: values where a key must be, arrays whose closing
      // bracket was lost, a NUL for white space.
      "/P << (x) Tj /MCID 3 >> BDC BT /F1 1 Tf (a) Tj ET EMC",
      "/P << /K [1 2 >> BDC BT /F1 1 Tf (a) Tj ET EMC",
      "[(a) << ] (b) >> (c)] TJ /P <</A [[(d)>> BDC (e) Tj",
      std::string("BT\0/F1\0" "1\0Tf\0(a)\0Tj\0ET", 21),
  };
  // Asked for no BT and ET, the scanner finds the same operators but those.
  auto withoutTextObjects = [](Lines lines) {
    std::erase_if(lines, [](const std::string& line) { return line == "BT" || line == "ET"; });
    return lines;
  };
  for (const std::string& text : snippets) {
    Lines parsed;
    ASSERT_TRUE(ParsedTextLines(text, parsed)) << text;
    EXPECT_EQ(ScannedTextLines(text), parsed) << text;
    EXPECT_EQ(ScannedTextLines(text, nullptr, false), withoutTextObjects(parsed)) << text;
  }
  // Whole pages written by reportlab and by Ghostscript.
  for (const char* name : {"reportlab-qdf.pdf", "ps2pdf-qdf.pdf"}) {
    const std::string path = std::string(KOYO_TEST_DATA) + "/content/" + name;
    CPDFDoc doc;
    ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << path;
    for (int32_t i = 0; i < doc.GetPageCount(); ++i) {
      CPDFPage* page = doc.GetPage(i);
      ASSERT_TRUE(page);
      std::string text;
      CPDFObject* contents = page->Get_Contents();
      auto* array = dynamic_cast<CPDFArray*>(contents);
      for (int32_t s = 0; s < (array ? array->Count() : 1); ++s) {
        auto* stream = dynamic_cast<CPDFStream*>(array ? array->GetObj(&doc, s) : contents);
        ASSERT_TRUE(stream && stream->LoadData());
        text.append(stream->GetData(), static_cast<size_t>(stream->GetSize()));
        text += ' ';
      }
      Lines parsed;
      ASSERT_TRUE(ParsedTextLines(text, parsed)) << name << " page " << i + 1;
      EXPECT_FALSE(parsed.empty()) << name << " page " << i + 1;
      EXPECT_EQ(ScannedTextLines(text), parsed) << name << " page " << i + 1;
      EXPECT_EQ(ScannedTextLines(text, nullptr, false), withoutTextObjects(parsed)) << name << " page " << i + 1;
    }
  }
}

}  // namespace
}  // namespace koyo
