// Simple TrueType fonts created from the fixture fonts, their widths and
// string widths.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FontFixture.h"
#include "koyo/font/CPDFTrueTypeFont.h"
#include "koyo/object/CPDFInt.h"

namespace koyo {
namespace {

using test::FontTest;
using test::Written;

// Builds on the font fixture with helpers that write entries as PDF text, take expected advances
// from a face catalog of its own, measure byte strings and check the error record the document
// keeps.
class TrueTypeFontTest : public FontTest {
protected:
  std::string Entry(const CPDFDict& dict, const char* key) { return Written(dict.GetValue(&doc, key)); }
  // Takes the expected advance as A, B and C spacing added together, from the test's own catalog
  // rather than the services' one; gives 0 when the face has no entry for the code. The face must
  // be one the catalog knows, since the lookup is used unchecked.
  int32_t Advance(const char* face, int code) {
    const ABC* abc = ownCatalog.GetTrueTypeInfo(face)->GetCharABC(code);
    return abc ? abc->abcA + abc->abcB + abc->abcC : 0;
  }
  // Passes the bytes as unsigned char, so a code such as 0xFF arrives as 255 and not as a negative
  // char; the font gives -1 when the measurement fails.
  double Measure(CPDFFont& font, const std::string& bytes) {
    return font.CalcStringWidth(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  }
  // A TrueType font read from text.
  std::unique_ptr<CPDFTrueTypeFont> Read(const std::string& text) {
    // The parsed dictionary stays alive in the fixture's parsed list, so the font may keep using
    // it after Read returns; the font is returned even when Realize fails.
    auto font = std::make_unique<CPDFTrueTypeFont>();
    EXPECT_TRUE(font->Realize(&doc, ParseValue(text)));
    return font;
  }
  // Checks all four fields of the document's error record; each failing call overwrites them, so
  // call this right after the call it is about.
  void ExpectError(const char* method, int32_t type, const char* factor) {
    EXPECT_EQ(doc.error.Module, "CPDFTrueTypeFont");
    EXPECT_EQ(doc.error.Method, method);
    EXPECT_EQ(doc.error.Type, type);
    EXPECT_EQ(doc.error.Factor, factor);
  }

  SystemFontCatalog ownCatalog;
};

// A Latin face created without an encoding gets WinAnsiEncoding and widths for codes 33 to 255.
TEST_F(TrueTypeFontTest, AnsiFontObjects) {
  std::unique_ptr<CPDFTrueTypeFont> font(CPDFTrueTypeFont::CreateFont(&doc, "Kanafix Sans Italic", ""));
  ASSERT_NE(font, nullptr) << doc.error.Factor;
  EXPECT_TRUE(doc.error.IsEmpty());
  EXPECT_EQ(Entry(*font, "Type"), "/Font");
  EXPECT_EQ(Entry(*font, "Subtype"), "/TrueType");
  EXPECT_EQ(Entry(*font, "BaseFont"), "/Kanafix#20Sans#20Italic");
  EXPECT_EQ(Entry(*font, "Encoding"), "/WinAnsiEncoding");
  EXPECT_EQ(Entry(*font, "FirstChar"), "33");
  EXPECT_EQ(Entry(*font, "LastChar"), "255");
  // FirstChar is written direct, so no reference comes back for it.
  EXPECT_FALSE(RefOf(*font, "FirstChar").IsValid());

  CPDFObjRef widthsRef = RefOf(*font, "Widths");
  CPDFObjRef descRef = RefOf(*font, "FontDescriptor");
  ASSERT_TRUE(widthsRef.IsValid());
  ASSERT_TRUE(descRef.IsValid());
  // One width per code 33..255, each that of the face.
  CPDFArray* widths = font->Get_Widths();
  ASSERT_NE(widths, nullptr);
  // 255 - 33 + 1 = 223 widths.
  ASSERT_EQ(widths->Count(), 255 - 33 + 1);
  for (int code = 33; code <= 255; ++code) {
    // Widths start at FirstChar: code 33 is entry 0 and code 0x41 (65) is entry 32.
    auto* width = dynamic_cast<CPDFNumber*>(widths->GetObj(&doc, code - 33));
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(width->GetInt(), Advance("Kanafix Sans Italic", code)) << code;
  }
  EXPECT_EQ(Written(widths->GetObj(&doc, 0x41 - 33)), "650");
  // Code 0x80 is entry 95.
  EXPECT_EQ(Written(widths->GetObj(&doc, 0x80 - 33)), "556");

  // Flags 34: nonsymbolic and serif (the family byte 0x12 has bit 4 set).
  EXPECT_EQ(WrittenObj(descRef),
            "<<\r\n/Ascent 900\r\n/CapHeight 0\r\n/Descent -200\r\n/Flags 34\r\n/FontBBox [-50 -200 950 900]\r\n"
            "/FontName /Kanafix#20Sans#20Italic\r\n/ItalicAngle -11\r\n/StemV 0\r\n"
            "/Style <<\r\n/Panose (\\002\\002\\005\\003\\000\\000\\000\\000\\000\\000\\000\\000)\r\n>>\r\n"
            "/Type /FontDescriptor\r\n>>");
  // The descriptor the font hands out is the object the document holds under that reference.
  EXPECT_EQ(font->GetFontDesc(), doc.Get(descRef));
}

// A face with Mac encoding gets MacRomanEncoding, and its code range is 65 to 180 rather than 33
// to 255.
TEST_F(TrueTypeFontTest, MacFixedPitchModernFont) {
  // Family byte 0x31: fixed pitch, and the modern family value has bit 4 set.
  std::unique_ptr<CPDFTrueTypeFont> font(CPDFTrueTypeFont::CreateFont(&doc, "Kanafix Mac", ""));
  ASSERT_NE(font, nullptr) << doc.error.Factor;
  EXPECT_EQ(Entry(*font, "Encoding"), "/MacRomanEncoding");
  ASSERT_NE(font->GetFontDesc(), nullptr);
  // 35 = 32 nonsymbolic + 2 serif + 1 fixed pitch.
  EXPECT_EQ(Entry(*font->GetFontDesc(), "Flags"), "35");
  EXPECT_EQ(Entry(*font, "FirstChar"), "65");
  EXPECT_EQ(Entry(*font, "LastChar"), "180");

  // A named encoding given to the creator replaces the one taken from the face.
  std::unique_ptr<CPDFTrueTypeFont> named(CPDFTrueTypeFont::CreateFont(&doc, "Kanafix Mac", "StandardEncoding"));
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(Entry(*named, "Encoding"), "/StandardEncoding");
}

TEST_F(TrueTypeFontTest, CreatorDeclinesOtherCharacterSets) {
  // Failed creations must leave no objects behind in the document, which is checked after the loop
  // of three calls.
  size_t before = doc.Size();
  EXPECT_EQ(CPDFTrueTypeFont::CreateFont(&doc, "Kanafix PGothic", ""), nullptr);
  ExpectError("CreateFont", CPDFException::kUser, "unknown TrueType encoding: Kanafix PGothic");
  EXPECT_EQ(CPDFTrueTypeFont::CreateFont(&doc, "HeiseiMin-W3", ""), nullptr);
  ExpectError("CreateFont", CPDFException::kUser, "unknown TrueType encoding: HeiseiMin-W3");
  // With the encoding named, creation gets as far as looking up the face, so the error is about
  // the missing face instead.
  EXPECT_EQ(CPDFTrueTypeFont::CreateFont(&doc, "Missing", "WinAnsiEncoding"), nullptr);
  ExpectError("CreateFont", CPDFException::kUser, "TrueType info not found: Missing");
  EXPECT_EQ(doc.Size(), before);
}

TEST_F(TrueTypeFontTest, StringWidthsWithWidths) {
  std::unique_ptr<CPDFTrueTypeFont> font(CPDFTrueTypeFont::CreateFont(&doc, "Kanafix Sans Italic", ""));
  ASSERT_NE(font, nullptr);
  // The space (32) lies below FirstChar 33 and adds nothing.
  EXPECT_EQ(Measure(*font, "!A"), 300 + 650);
  // The spaces and 0x01 lie below FirstChar, so only A's 650 counts.
  EXPECT_EQ(Measure(*font, " A \x01"), 650);
  EXPECT_EQ(Measure(*font, "\xFF"), 480);
  EXPECT_TRUE(doc.error.IsEmpty());

  // Widths shorter than the code range: a byte beyond it fails.
  auto short_ = Read("<< /BaseFont /X /FirstChar 65 /LastChar 70 /Widths [100 200] >>");
  // FirstChar 65: A is entry 0 (100) and B entry 1 (200); C is inside LastChar 70 but past the two
  // widths.
  EXPECT_EQ(Measure(*short_, "AB"), 300);
  EXPECT_EQ(Measure(*short_, "AC"), -1);
  ExpectError("CalcStringWidth", CPDFException::kInternal, "CPDFTrueTypeFont::Get_Widths()");
}

TEST_F(TrueTypeFontTest, StringWidthsFromTheInstalledFont) {
  // No Widths, FirstChar or LastChar: every byte is measured from the face.
  auto font = Read("<< /Type /Font /Subtype /TrueType /BaseFont /KanafixSansItalic >>");
  // The base font name has no spaces and still finds the Kanafix Sans Italic face.
  EXPECT_EQ(Measure(*font, "!A\xFF"), 300 + 650 + 480);
  EXPECT_EQ(Measure(*font, " "), 0);  // below the face's first code
  // A LastChar narrows the range.
  auto narrowed = Read("<< /BaseFont /KanafixSansItalic /LastChar 64 >>");
  // A (65) lies past LastChar 64 and adds nothing, leaving the 300 of "!".
  EXPECT_EQ(Measure(*narrowed, "!A"), 300);
  auto unknown = Read("<< /BaseFont /Unknown >>");
  EXPECT_EQ(Measure(*unknown, "A"), -1);
  ExpectError("CalcStringWidth", CPDFException::kUser, "undefined TrueType font: Unknown");
}

TEST_F(TrueTypeFontTest, WidthEntriesThatFail) {
  struct Case {
    const char* font;
    const char* factor;
  };
  // Each dictionary lacks, or has out of range, the entry that the factor names.
  const Case cases[] = {
      {"<< /FirstChar 0 /LastChar 5 /Widths [] >>", "CPDFTrueTypeFont::Get_BaseFont()"},
      {"<< /BaseFont /KanafixSansItalic /LastChar 5 /Widths [] >>", "CPDFTrueTypeFont::Get_FirstChar()"},
      {"<< /BaseFont /KanafixSansItalic /FirstChar 5 /Widths [] >>", "CPDFTrueTypeFont::Get_LastChar()"},
      // Codes are single bytes: ranges beyond them are refused, not walked.
      {"<< /BaseFont /KanafixSansItalic /FirstChar 0 /LastChar 2000000000 /Widths [] >>",
       "CPDFTrueTypeFont::Get_LastChar()"},
      {"<< /BaseFont /KanafixSansItalic /FirstChar -3 >>", "CPDFTrueTypeFont::Get_FirstChar()"},
  };
  // CreateWidths and CalcStringWidth must both fail on the same entry, each recording its own
  // method.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font);
    auto font = Read(c.font);
    EXPECT_FALSE(font->CreateWidths());
    ExpectError("CreateWidths", CPDFException::kInternal, c.factor);
    EXPECT_EQ(Measure(*font, "A"), -1);
    ExpectError("CalcStringWidth", CPDFException::kInternal, c.factor);
  }
  // The range entries are valid here, so the failure is the face lookup, a user error.
  auto unknown = Read("<< /BaseFont /Unknown /FirstChar 0 /LastChar 5 /Widths [] >>");
  EXPECT_FALSE(unknown->CreateWidths());
  ExpectError("CreateWidths", CPDFException::kUser, "undefined TrueType font: Unknown");
}

TEST_F(TrueTypeFontTest, CreateWidthsRefillsOrAddsWidths) {
  // An indirect Widths is refilled in place, and the document told.
  CPDFObjRef widthsRef = AddParsed("[1 2 3]");
  // The font refers to the array by reference, so CreateWidths must write into that object.
  auto font = Read("<< /BaseFont /KanafixSansItalic /FirstChar 64 /LastChar 66 /Widths " +
                   std::to_string(widthsRef.GetObjNum()) + " 0 R >>");
  ASSERT_TRUE(font->CreateWidths()) << doc.error.Factor;
  // Codes 64, 65 and 66 get the face's advances: @, A (650) and B.
  EXPECT_EQ(WrittenObj(widthsRef), "[" + std::to_string(Advance("Kanafix Sans Italic", 64)) + " 650 " +
                                       std::to_string(Advance("Kanafix Sans Italic", 66)) + "]");
  // The document is told of exactly one changed object, the refilled array.
  ASSERT_EQ(doc.updated.size(), 1u);
  EXPECT_EQ(doc.updated[0], widthsRef);

  // Without Widths: codes 0..255 in a new indirect array, with the FirstChar
  // and LastChar that say so (without them the widths could not be used).
  auto bare = Read("<< /BaseFont /KanafixSansItalic >>");
  ASSERT_TRUE(bare->CreateWidths());
  CPDFObjRef made = RefOf(*bare, "Widths");
  ASSERT_TRUE(made.IsValid());
  // 256 entries, one for each byte code.
  ASSERT_EQ(bare->Get_Widths()->Count(), 256);
  EXPECT_EQ(Written(bare->Get_Widths()->GetObj(&doc, 0x41)), "650");
  // The space has width 0 in the face, so its entry is 0.
  EXPECT_EQ(Written(bare->Get_Widths()->GetObj(&doc, 0x20)), "0");
  EXPECT_EQ(Written(bare->GetValue(&doc, "FirstChar")), "0");
  EXPECT_EQ(Written(bare->GetValue(&doc, "LastChar")), "255");
  const unsigned char text[] = {0x41, 0x41};
  // Two A bytes: 2 × 650 = 1300, read through the Widths just made.
  EXPECT_EQ(bare->CalcStringWidth(text, 2), 1300) << doc.error.Factor;
}

}  // namespace
}  // namespace koyo
