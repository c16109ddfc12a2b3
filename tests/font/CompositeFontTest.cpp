// Type 0 fonts over CIDFontType2 descendants built from the fixture fonts,
// their widths, string widths through CMaps, and CIDFontType0 widths from CID
// metrics.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FontFixture.h"
#include "koyo/filter/DecodedData.h"
#include "koyo/font/CPDFType0CIDFont.h"
#include "koyo/font/CPDFType0Font.h"
#include "koyo/font/CPDFType2CIDFont.h"
#include "koyo/font/FontFactory.h"
#include "koyo/font/SystemFont.h"
#include "koyo/object/CPDFInt.h"
#include "koyo/object/CPDFName.h"
#include "koyo/object/CPDFString.h"

namespace koyo {
namespace {

using test::FontTest;
using test::Written;

// Fixture that builds composite fonts and reads them back. made owns the last Type 0 font that
// Make built, and descendant is the CPDFType2CIDFont that GetDescendant returned for it. Make
// resets made, which destroys the previous font, so tests that need several fonts alive move made
// into a vector of their own before calling Make again.
class CompositeFontTest : public FontTest {
protected:
  // The Type 0 font made for baseFont, and its descendant.
  CPDFType0Font* Make(const char* baseFont, const char* encoding = "") {
    // CreateFont takes the document, the face name and an encoding name; the tests pass an empty
    // name when the font should pick its default CMap.
    made.reset(CPDFType2CIDFont::CreateFont(&doc, baseFont, encoding));
    // Streaming doc.error.Factor puts the recorded cause of a failed creation into the failure
    // message.
    EXPECT_NE(made, nullptr) << doc.error.Factor;
    if (!made) return nullptr;
    EXPECT_TRUE(doc.error.IsEmpty()) << doc.error.Factor;
    // dynamic_cast gives null if the descendant is not a CPDFType2CIDFont, and the next
    // expectation reports that.
    descendant = dynamic_cast<CPDFType2CIDFont*>(made->GetDescendant());
    EXPECT_NE(descendant, nullptr);
    return made.get();
  }
  // Written turns the entry's value into its serialized text, so whole arrays and dictionaries can
  // be compared as single strings.
  std::string Entry(const CPDFDict& dict, const char* key) { return Written(dict.GetValue(&doc, key)); }
  // Advance widths of codes low..high of the face, read from a catalogue of
  // its own.
  std::vector<int32_t> FaceWidths(const char* face, int low, int high) {
    std::vector<int32_t> widths;
    // ownCatalog is a separate catalogue from the one the document's services use, so the expected
    // widths do not come from the cache under test.
    TrueTypeInfo* info = ownCatalog.GetTrueTypeInfo(face);
    // The range is inclusive: low 0x20 and high 0x7D give 0x7D - 0x20 + 1 = 94 widths, the same
    // count the first W group is checked for.
    for (int code = low; code <= high; ++code) {
      const ABC* abc = info ? info->GetCharABC(code) : nullptr;
      // Each advance is abcA + abcB + abcC of the glyph; a missing face or glyph gives 0, so a gap
      // shows up as a mismatch instead of a crash.
      widths.push_back(abc ? abc->abcA + abc->abcB + abc->abcC : 0);
    }
    return widths;
  }
  std::vector<int32_t> Numbers(CPDFObject* value) {
    std::vector<int32_t> numbers;
    auto* array = dynamic_cast<CPDFArray*>(value);
    // A value that is not an array gives an empty vector, because array is checked on every pass
    // of the loop condition.
    for (int32_t i = 0; array && i < array->Count(); ++i) {
      auto* number = dynamic_cast<CPDFNumber*>(array->GetObj(&doc, i));
      // An element that is not a number becomes -99999, so a malformed W fails the comparison
      // visibly.
      numbers.push_back(number ? number->GetInt() : -99999);
    }
    return numbers;
  }

  SystemFontCatalog ownCatalog;
  std::unique_ptr<CPDFType0Font> made;
  CPDFType2CIDFont* descendant = nullptr;
};

TEST_F(CompositeFontTest, ProportionalShiftJisFontObjects) {
  CPDFType0Font* font = Make("Kanafix PGothic");
  ASSERT_NE(descendant, nullptr);
  CPDFObjRef cidRef;
  font->Get_DescendantFonts()->GetObj(&doc, 0, &cidRef);
  ASSERT_TRUE(cidRef.IsValid());
  EXPECT_EQ(doc.Size(), 3u);  // CIDSystemInfo, descriptor, CIDFont; the Type 0 font is not registered
  EXPECT_EQ(Written(font),
            "<<\r\n/BaseFont /Kanafix#20PGothic\r\n/DescendantFonts [" + std::to_string(cidRef.GetObjNum()) +
                " 0 R]\r\n/Encoding /90msp-RKSJ-H\r\n/Subtype /Type0\r\n/Type /Font\r\n>>");

  CPDFObjRef infoRef = RefOf(*descendant, "CIDSystemInfo");
  CPDFObjRef descRef = RefOf(*descendant, "FontDescriptor");
  ASSERT_TRUE(infoRef.IsValid());
  ASSERT_TRUE(descRef.IsValid());
  EXPECT_EQ(WrittenObj(infoRef), "<<\r\n/Ordering (Japan1)\r\n/Registry (Adobe)\r\n/Supplement 2\r\n>>");
  EXPECT_EQ(WrittenObj(descRef),
            "<<\r\n/Ascent 880\r\n/CapHeight 0\r\n/Descent -221\r\n/Flags 4\r\n/FontBBox [-49 -221 1025 880]\r\n"
            "/FontName /Kanafix#20PGothic\r\n/ItalicAngle 0\r\n/StemV 0\r\n"
            "/Style <<\r\n/Panose (\\002\\013\\006\\003\\000\\000\\000\\000\\000\\000\\000\\000)\r\n>>\r\n"
            "/Type /FontDescriptor\r\n>>");

  EXPECT_EQ(Entry(*descendant, "Type"), "/Font");
  EXPECT_EQ(Entry(*descendant, "Subtype"), "/CIDFontType2");
  EXPECT_EQ(Entry(*descendant, "BaseFont"), "/Kanafix#20PGothic");
  EXPECT_EQ(Entry(*descendant, "DW"), "1000");
  EXPECT_FALSE(RefOf(*descendant, "W").IsValid());  // W is direct
  // Seven entries: Type, Subtype, BaseFont, CIDSystemInfo, FontDescriptor, DW and W.
  EXPECT_EQ(descendant->Count(), 7);

  // W: four groups, their widths those of the face's codes.
  CPDFArray* w = descendant->Get_W();
  ASSERT_NE(w, nullptr);
  // Nine elements: three pairs of a first CID and a width list, then one range of the form first,
  // last, width (631 631 w).
  ASSERT_EQ(w->Count(), 9);
  struct Group {
    int32_t index, firstCID, low, high;
  };
  // Each group gives its position in W, its first CID and the inclusive code range of the face it
  // copies: 94, 95 and 64 codes, which the size checks below confirm.
  const Group groups[] = {{0, 1, 0x20, 0x7D}, {2, 231, 0x20, 0x7E}, {4, 326, 0xA0, 0xDF}};
  for (const Group& g : groups) {
    SCOPED_TRACE(g.firstCID);
    EXPECT_EQ(Numbers(w)[g.index], g.firstCID);
    // Numbers(w)[g.index] reads the first CID; the element after it is that group's width list.
    EXPECT_EQ(Numbers(w->GetObj(&doc, g.index + 1)), FaceWidths("Kanafix PGothic", g.low, g.high));
  }
  EXPECT_EQ(Numbers(w->GetObj(&doc, 1)).size(), 94u);
  EXPECT_EQ(Numbers(w->GetObj(&doc, 3)).size(), 95u);
  EXPECT_EQ(Numbers(w->GetObj(&doc, 5)).size(), 64u);
  EXPECT_EQ(Written(w->GetObj(&doc, 6)), "631");
  EXPECT_EQ(Written(w->GetObj(&doc, 7)), "631");
  // The single-CID range 631 takes the width of face code 0x7E.
  EXPECT_EQ(Numbers(w)[8], FaceWidths("Kanafix PGothic", 0x7E, 0x7E)[0]);
  // Telling values of the fixture face: space 250, A 684, B 600, U+FF71 500.
  EXPECT_EQ(Numbers(w->GetObj(&doc, 1))[0x41 - 0x20], 684);
  EXPECT_EQ(Numbers(w->GetObj(&doc, 3))[0x42 - 0x20], 600);
  EXPECT_EQ(Numbers(w->GetObj(&doc, 3))[0], 250);
  EXPECT_EQ(Numbers(w->GetObj(&doc, 5))[0xB1 - 0xA0], 500);
  // The Type 0 font's GetFontDesc returns the same descriptor object that its descendant
  // references.
  EXPECT_EQ(font->GetFontDesc(), doc.Get(descRef));
}

// Fonts of one face share the face's widths, read once; another face, or the
// same face under another encoding, never gets the wrong ones.
TEST_F(CompositeFontTest, FontsOfOneFaceShareItsWidthsAndNoOthers) {
  struct Case {
    const char* face;
    const char* encoding;
    const char* writtenEncoding;
  };
  // An empty encoding lets the creator choose one, and its written name is checked; a named
  // encoding is written back as given.
  const Case cases[] = {
      {"Kanafix PGothic", "", "/90msp-RKSJ-H"},
      {"Kanafix Collection PMincho", "", "/90msp-RKSJ-H"},
      {"Kanafix PGothic", "90ms-RKSJ-V", "/90ms-RKSJ-V"},
      {"Kanafix Collection PMincho", "90msp-RKSJ-H", "/90msp-RKSJ-H"},
  };
  std::vector<std::unique_ptr<CPDFType0Font>> fonts;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + c.encoding);
    CPDFType0Font* font = Make(c.face, c.encoding);
    ASSERT_NE(descendant, nullptr);
    // Moving the font into fonts keeps every font alive across the loop, because the next Make
    // would otherwise destroy it.
    fonts.push_back(std::move(made));
    EXPECT_EQ(Entry(*font, "Encoding"), c.writtenEncoding);
    CPDFArray* w = descendant->Get_W();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Count(), 9);
    EXPECT_EQ(Numbers(w->GetObj(&doc, 1)), FaceWidths(c.face, 0x20, 0x7D));
    EXPECT_EQ(Numbers(w->GetObj(&doc, 3)), FaceWidths(c.face, 0x20, 0x7E));
    EXPECT_EQ(Numbers(w->GetObj(&doc, 5)), FaceWidths(c.face, 0xA0, 0xDF));
    EXPECT_EQ(Numbers(w)[8], FaceWidths(c.face, 0x7E, 0x7E)[0]);
  }
  // The two faces differ, so a mixed-up result could not pass the checks above.
  EXPECT_NE(FaceWidths("Kanafix PGothic", 0x20, 0x7E), FaceWidths("Kanafix Collection PMincho", 0x20, 0x7E));
  // Four fonts over two faces leave two entries in the widths cache, so the encoding does not add
  // entries of its own.
  EXPECT_EQ(services.widths.Size(), 2u) << "one kept result per face";
}

// In a document that keeps shared objects, the proportional fonts of one face
// share one indirect W array that holds what each would have had directly;
// another face gets its own, and a monospaced font keeps its short W direct.
TEST_F(CompositeFontTest, FontsOfOneFaceInOneDocumentShareOneW) {
  Make("Kanafix PGothic");
  ASSERT_NE(descendant, nullptr);
  // With keepsShared still off, each face's W is direct; its text is the expected content of that
  // face's shared array later.
  const std::string direct = Entry(*descendant, "W");
  Make("Kanafix Collection PMincho");
  ASSERT_NE(descendant, nullptr);
  const std::string otherDirect = Entry(*descendant, "W");
  ASSERT_NE(direct, otherDirect);

  // From here on, proportional fonts of one face are expected to point at one indirect W.
  doc.keepsShared = true;
  std::vector<std::unique_ptr<CPDFType0Font>> fonts;
  std::vector<CPDFObjRef> refs;
  for (const char* face : {"Kanafix PGothic", "Kanafix PGothic", "Kanafix Collection PMincho", "Kanafix Gothic"}) {
    SCOPED_TRACE(face);
    ASSERT_NE(Make(face), nullptr);
    // RefOf is valid only when W is stored as an indirect reference.
    refs.push_back(RefOf(*descendant, "W"));
    fonts.push_back(std::move(made));
  }
  ASSERT_TRUE(refs[0].IsValid());
  EXPECT_EQ(refs[1], refs[0]);
  ASSERT_TRUE(refs[2].IsValid());
  EXPECT_NE(refs[2], refs[0]);
  EXPECT_FALSE(refs[3].IsValid()) << "a monospaced font's W stays direct";
  EXPECT_EQ(WrittenObj(refs[0]), direct);
  EXPECT_EQ(WrittenObj(refs[2]), otherDirect);
  EXPECT_FALSE(doc.WasUpdated(refs[0]) || doc.WasUpdated(refs[2])) << "a shared W is made once, never rewritten";
}

// The document may change a shared W after it was made (through any of its
// fonts); it is shared again only while it holds what it was made with, and
// a font's own rebuilding of its widths never writes through the shared one.
TEST_F(CompositeFontTest, ASharedWIsReusedOnlyAsItWasMade) {
  doc.keepsShared = true;
  Make("Kanafix PGothic");
  ASSERT_NE(descendant, nullptr);
  std::unique_ptr<CPDFType0Font> first = std::move(made);
  CPDFType2CIDFont* firstDescendant = descendant;
  const CPDFObjRef shared = RefOf(*firstDescendant, "W");
  ASSERT_TRUE(shared.IsValid());
  // The text of the shared W as first made; each case below checks that a rebuilt W equals it.
  const std::string widths = WrittenObj(shared);

  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"a width changed", [&] { doc.As<CPDFArray>(shared)->SetAt(2, new CPDFInt(1)); }},
      {"an element added", [&] { doc.As<CPDFArray>(shared)->Push_Back(&doc, new CPDFInt(7)); }},
      {"an element removed", [&] { doc.As<CPDFArray>(shared)->RemoveObj(&doc, 8); }},
      {"deleted from the document", [&] { doc.DeleteObj(shared); }},
      {"replaced by a dictionary", [&] { doc.Put(shared, new CPDFDict); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an intact shared W: the map is cleared, a fresh copy of the widths is
    // put at the same reference, and the face's cached widths result is keyed back to that
    // reference.
    doc.shared.clear();
    doc.Put(shared, Parse(widths, &doc).release());
    // The map is keyed by the address of the cache entry that services.widths.Get returns for the
    // face and an empty encoding.
    doc.shared[&services.widths.Get(*services.GetTrueTypeInfo("Kanafix PGothic"), "")] = shared;
    c.change();
    ASSERT_NE(Make("Kanafix PGothic"), nullptr);
    CPDFObjRef now = RefOf(*descendant, "W");
    ASSERT_TRUE(now.IsValid());
    // After any change the old reference is not reused: a new indirect W with the original widths
    // is made, and no error is recorded.
    EXPECT_NE(now, shared);
    EXPECT_EQ(WrittenObj(now), widths);
    EXPECT_TRUE(doc.error.IsEmpty()) << doc.error.Factor;
  }

  // A font of another face that took its name rebuilds its own W.
  doc.shared.clear();
  doc.Put(shared, Parse(widths, &doc).release());
  doc.shared[&services.widths.Get(*services.GetTrueTypeInfo("Kanafix PGothic"), "")] = shared;
  // Renaming the first font's descendant to the other face makes CreateWidths read that face's
  // widths instead.
  ASSERT_TRUE(firstDescendant->Set_BaseFont(new CPDFName("Kanafix Collection PMincho")));
  ASSERT_TRUE(firstDescendant->CreateWidths()) << doc.error.Factor;
  // The rebuilt W is direct, so the array shared under the old face keeps its contents.
  EXPECT_FALSE(RefOf(*firstDescendant, "W").IsValid());
  EXPECT_EQ(WrittenObj(shared), widths) << "the shared W is left as it was";
  Make("Kanafix Collection PMincho");
  ASSERT_NE(descendant, nullptr);
  // The rebuilt widths equal those of a font freshly made for that face, compared as written text.
  EXPECT_EQ(Entry(*firstDescendant, "W"), Entry(*descendant, "W"));
}

TEST_F(CompositeFontTest, MonospacedShiftJisFontHasTheFixedWidths) {
  CPDFType0Font* font = Make("Kanafix Gothic");
  ASSERT_NE(descendant, nullptr);
  // The monospaced face defaults to 90ms-RKSJ-H, where the proportional face defaults to
  // 90msp-RKSJ-H.
  EXPECT_EQ(Entry(*font, "Encoding"), "/90ms-RKSJ-H");
  // Three groups in range form: CIDs 1 to 94, 231 to 389 (159 CIDs) and 631 alone, each at width
  // 500.
  EXPECT_EQ(Entry(*descendant, "W"), "[1 94 500 231 389 500 631 631 500]");
  EXPECT_EQ(Entry(*descendant, "DW"), "1000");
  CPDFFontDesc* desc = font->GetFontDesc();
  ASSERT_NE(desc, nullptr);
  EXPECT_EQ(Entry(*desc, "FontBBox"), "[0 -141 1000 859]");
  EXPECT_EQ(Entry(*desc, "Flags"), "4");
}

TEST_F(CompositeFontTest, HeiseiSubstituteWithoutAnInstalledFont) {
  // The creator still builds the font when the face is not installed, with the same fixed W and
  // descriptor values of its own.
  CPDFType0Font* font = Make("HeiseiMin-W3");
  ASSERT_NE(descendant, nullptr);
  EXPECT_EQ(Entry(*font, "Encoding"), "/90ms-RKSJ-H");
  EXPECT_EQ(Entry(*font, "BaseFont"), "/HeiseiMin-W3");
  EXPECT_EQ(Entry(*descendant, "W"), "[1 94 500 231 389 500 631 631 500]");
  CPDFFontDesc* desc = font->GetFontDesc();
  ASSERT_NE(desc, nullptr);
  EXPECT_EQ(Entry(*desc, "FontBBox"), "[-123 -257 1001 910]");
  EXPECT_EQ(Entry(*desc, "Ascent"), "723");
  EXPECT_EQ(Entry(*desc, "Descent"), "-241");
  EXPECT_EQ(Entry(*desc, "FontName"), "/HeiseiMin-W3");
  auto* style = dynamic_cast<CPDFDict*>(desc->GetValue(&doc, "Style"));
  ASSERT_NE(style, nullptr);
  auto* panose = dynamic_cast<CPDFString*>(style->GetValue(&doc, "Panose"));
  ASSERT_NE(panose, nullptr);
  // The comparison gives both strings an explicit length of 12, because the bytes contain NULs
  // that would otherwise end them early.
  EXPECT_EQ(std::string(panose->c_str(), panose->Length()),
            std::string("\x01\x05\x02\x02\x04\x00\x00\x00\x00\x00\x00\x00", 12));
}

TEST_F(CompositeFontTest, GivenEncodingNameIsUsedUnchanged) {
  for (const char* face : {"Kanafix PGothic", "Kanafix Gothic"}) {
    SCOPED_TRACE(face);
    // The same CMap name is requested for a proportional face and a monospaced face; it is written
    // back unchanged for both.
    CPDFType0Font* font = Make(face, "UniJIS-UCS2-H");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(Entry(*font, "Encoding"), "/UniJIS-UCS2-H");
  }
}

TEST_F(CompositeFontTest, CreatorsDeclineWithTheirRecords) {
  struct Case {
    const char* face;
    const char* module;
    const char* factor;
  };
  const Case cases[] = {
      // ANSI face: not for the composite creator.
      {"Kanafix Sans Italic", "CPDFType2CIDFont", "unknown TrueType encoding: Kanafix Sans Italic"},
      {"Kanafix Mac", "CPDFType2CIDFont", "unknown TrueType encoding: Kanafix Mac"},
      {"No Such Face", "CPDFType2CIDFont", "TrueType info not found: No Such Face"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    // The document's object count before the call lets the test check that a failed creation
    // registers nothing.
    size_t before = doc.Size();
    EXPECT_EQ(CPDFType2CIDFont::CreateFont(&doc, c.face, ""), nullptr);
    EXPECT_EQ(doc.error.Module, c.module);
    EXPECT_EQ(doc.error.Method, "CreateFont");
    EXPECT_EQ(doc.error.Type, CPDFException::kUser);
    EXPECT_EQ(doc.error.Factor, c.factor);
    EXPECT_EQ(doc.Size(), before);  // nothing was registered
  }
  // Without font services nothing is found.
  doc.services = nullptr;
  EXPECT_EQ(CPDFType2CIDFont::CreateFont(&doc, "Kanafix PGothic", ""), nullptr);
  EXPECT_EQ(doc.error.Factor, "TrueType info not found: Kanafix PGothic");
}

TEST_F(CompositeFontTest, SystemFontChoosesTheCreatorByCharacterSet) {
  // CreateSystemFont returns a Type 0 font for this face, so the composite creator is the one that
  // succeeded.
  std::unique_ptr<CPDFFont> composite(CreateSystemFont(&doc, "Kanafix PGothic", ""));
  ASSERT_NE(composite, nullptr);
  EXPECT_NE(dynamic_cast<CPDFType0Font*>(composite.get()), nullptr);
  // The simple creator's refusal does not stay in the record.
  EXPECT_TRUE(doc.error.IsEmpty()) << doc.error.Factor;

  // This face gives a simple font with Subtype TrueType, from the other creator.
  std::unique_ptr<CPDFFont> simple(CreateSystemFont(&doc, "Kanafix Sans Italic", ""));
  ASSERT_NE(simple, nullptr);
  EXPECT_EQ(Written(simple->GetValue(&doc, "Subtype")), "/TrueType");

  // When no creator accepts the face, the record left is the one from CPDFType2CIDFont.
  EXPECT_EQ(CreateSystemFont(&doc, "Courier", ""), nullptr);
  EXPECT_EQ(doc.error.Module, "CPDFType2CIDFont");
  EXPECT_EQ(doc.error.Factor, "TrueType info not found: Courier");
}

TEST_F(CompositeFontTest, WidthsAreRebuiltAndTheDescendantMarkedChanged) {
  CPDFType0Font* font = Make("Kanafix PGothic");
  ASSERT_NE(descendant, nullptr);
  CPDFObjRef cidRef;
  font->Get_DescendantFonts()->GetObj(&doc, 0, &cidRef);
  std::string before = Entry(*descendant, "W");
  // Spoil W, then rebuild it.
  descendant->Get_W()->Push_Back(&doc, new CPDFInt(7));
  doc.updated.clear();
  // Called on the Type 0 font, CreateWidths rebuilds the descendant's W; since that W is direct,
  // the descendant's own reference is the one marked changed.
  ASSERT_TRUE(font->CreateWidths()) << doc.error.Factor;
  EXPECT_EQ(Entry(*descendant, "W"), before);
  ASSERT_EQ(doc.updated.size(), 1u);
  EXPECT_EQ(doc.updated[0], cidRef);

  // An indirect W is refilled in place and marked changed.
  CPDFObjRef wRef;
  // Set_W with true stores an empty array indirectly and returns its reference through wRef.
  ASSERT_TRUE(descendant->Set_W(new CPDFArray, true, &wRef));
  doc.updated.clear();
  // The indirect array is refilled with the same widths, and only its own reference is marked
  // changed, not the descendant's.
  ASSERT_TRUE(descendant->CreateWidths());
  EXPECT_EQ(WrittenObj(wRef), before);
  ASSERT_EQ(doc.updated.size(), 1u);
  EXPECT_EQ(doc.updated[0], wRef);
}

TEST_F(CompositeFontTest, WidthCreationFailures) {
  CPDFType0Font* font = Make("Kanafix PGothic");
  ASSERT_NE(descendant, nullptr);
  // The descendant's base font disappears from the catalogue's view.
  ASSERT_TRUE(descendant->Set_BaseFont(new CPDFName("Gone Face")));
  EXPECT_FALSE(font->CreateWidths());
  // The innermost failure is kept.
  EXPECT_EQ(doc.error.Module, "CPDFType2CIDFont");
  EXPECT_EQ(doc.error.Method, "CreateWidths");
  EXPECT_EQ(doc.error.Type, CPDFException::kUser);
  EXPECT_EQ(doc.error.Factor, "undefined TrueType font: Gone Face");

  // With no BaseFont the getter fails, and the record is an internal error that names the getter.
  descendant->RemoveValue(&doc, "BaseFont");
  EXPECT_FALSE(descendant->CreateWidths());
  EXPECT_EQ(doc.error.Type, CPDFException::kInternal);
  EXPECT_EQ(doc.error.Factor, "CPDFType2CIDFont::Get_BaseFont()");

  // With no DescendantFonts the Type 0 font cannot reach a descendant, and the failure is recorded
  // under CPDFType0Font.
  font->RemoveValue(&doc, "DescendantFonts");
  EXPECT_FALSE(font->CreateWidths());
  EXPECT_EQ(doc.error.Module, "CPDFType0Font");
  EXPECT_EQ(doc.error.Factor, "CPDFType0Font::Get_DescendantFonts()");
}

// CIDs as two big-endian bytes each.
std::string CIDs(std::initializer_list<int> cids) {
  std::string bytes;
  for (int cid : cids) {
    // High byte first, then low byte: CID 302 becomes 0x01 0x2E.
    bytes.push_back(static_cast<char>(cid >> 8));
    bytes.push_back(static_cast<char>(cid & 0xFF));
  }
  return bytes;
}

TEST_F(CompositeFontTest, CIDStringWidths) {
  struct Case {
    const char* font;
    std::string cids;
    double width;
  };
  // Worked cases: with no DW, CID 3 adds nothing (500 + 600 = 1100); with DW 1000, CIDs 0, 0, 2
  // give 1000 + 1000 + 600 = 2600; CID 557 falls outside 300 to 302 and takes DW; CID 302 takes
  // the third width, 3.
  const Case cases[] = {
      {"<< /W [1 [500 600]] >>", CIDs({1, 2, 3}), 1100},
      {"<< /W [1 [500 600]] /DW 1000 >>", CIDs({1, 2, 3}), 2100},
      {"<< /W [1 [500 600]] /DW 1000 >>", CIDs({0, 0, 2}), 2600},
      {"<< /W [1 [500 600]] /DW 1000 >>", CIDs({2, 1, 2}), 1700},
      {"<< /W [10 20 300 5 [50]] /DW 7 >>", CIDs({5, 10, 20, 21, 4}), 7 + 300 + 300 + 7 + 7},
      {"<< /W [300 [1 2 3]] /DW 1000 >>", CIDs({0x1FF + 0x2E}), 1000},
      {"<< /W [300 [1 2 3]] /DW 1000 >>", CIDs({302}), 3},
      {"<< /DW 1000 >>", CIDs({1, 2}), 0},  // without W
      {"<< /W [1 [500 600]] >>", std::string("\x00\x01\x00", 3), 500},  // odd last byte ignored
      {"<< /W [1 [500 600]] >>", std::string(), 0},
      // Malformed W.
      {"<< /W [1 (x)] /DW 1000 >>", CIDs({1}), -1},
      {"<< /W [1 2] /DW 1000 >>", CIDs({1}), -1},
      {"<< /W [1 [500 /x]] >>", CIDs({2}), -1},
      {"<< /W [/x [500]] >>", CIDs({2}), -1},
      {"<< /W [1 [500] 9] >>", std::string(), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font);
    CPDFType2CIDFont font;
    // Realize builds the font over the parsed dictionary, so no face or catalogue is involved.
    ASSERT_TRUE(font.Realize(&doc, ParseValue(c.font)));
    double width = font.CalcStringWidth(reinterpret_cast<const unsigned char*>(c.cids.data()), c.cids.size());
    EXPECT_EQ(width, c.width);
    if (c.width < 0) {
      EXPECT_EQ(doc.error.Module, "CPDFCIDFont");
      EXPECT_EQ(doc.error.Factor, "CPDFCIDFont::Get_W()");
    } else {
      EXPECT_TRUE(doc.error.IsEmpty());
    }
  }
}

// Measure passes the bytes and their count to CalcStringWidth; a failure comes back as -1.
double Measure(CPDFFont& font, const std::string& bytes) {
  return font.CalcStringWidth(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

TEST_F(CompositeFontTest, Type0StringWidthsThroughNamedCMaps) {
  // A and B of the proportional face are 684 and 600; 90msp-RKSJ-H takes them
  // to the proportional CIDs, 90ms-RKSJ-H to the half-width ones: the W of
  // the descendant gives the same widths either way. A two-byte character
  // (hiragana A) takes DW.
  for (const char* cmap : {"90msp-RKSJ-H", "90ms-RKSJ-H"}) {
    SCOPED_TRACE(cmap);
    CPDFType0Font* font = Make("Kanafix PGothic", cmap);
    ASSERT_NE(font, nullptr);
    // Under both CMaps, A and B measure 684 + 600, because the descendant's W gives the
    // proportional and half-width CIDs the same face widths.
    EXPECT_EQ(Measure(*font, "AB"), 684 + 600);
    EXPECT_EQ(Measure(*font, "A\x82\xA0" "B"), 684 + 1000 + 600);
    EXPECT_EQ(Measure(*font, ""), 0);
  }
  CPDFType0Font* mono = Make("Kanafix Gothic");
  ASSERT_NE(mono, nullptr);
  // The monospaced font measures 500 for each letter and DW 1000 for the two-byte character.
  EXPECT_EQ(Measure(*mono, "AB\x82\xA0"), 500 + 500 + 1000);

  // An unknown CMap name makes measuring fail with a user error naming the CMap.
  ASSERT_TRUE(mono->Set_Encoding(new CPDFName("Nope-H")));
  EXPECT_EQ(Measure(*mono, "AB"), -1);
  EXPECT_EQ(doc.error.Module, "CPDFType0Font");
  EXPECT_EQ(doc.error.Method, "CalcStringWidth");
  EXPECT_EQ(doc.error.Type, CPDFException::kUser);
  EXPECT_EQ(doc.error.Factor, "undefined CMap: Nope-H");

  // An Encoding that is neither a name nor a stream fails the type check, and the record names the
  // type it got.
  ASSERT_TRUE(mono->Set_Encoding(new CPDFInt(3)));
  EXPECT_EQ(Measure(*mono, "AB"), -1);
  EXPECT_EQ(doc.error.Type, CPDFException::kInvalidFormat);
  EXPECT_EQ(doc.error.Factor, "typecheck: Integer");
}

TEST_F(CompositeFontTest, Type0StringWidthsThroughAnEmbeddedCMap) {
  // Single bytes 41-42 go to CIDs 1-2 of the descendant.
  const std::string cmapText =
      "%!PS-Adobe-3.0 Resource-CMap\n/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CMapName /Test-H def\n1 begincodespacerange\n<00> <FF>\nendcodespacerange\n"
      "1 begincidrange\n<41> <42> 1\nendcidrange\nendcmap\n";
  // The font is built with its default CMap; its Encoding is then replaced by embedded CMap
  // streams.
  CPDFType0Font* font = Make("Kanafix PGothic");
  ASSERT_NE(font, nullptr);
  auto* stream = new CPDFStream(&doc);
  stream->SetData(cmapText.data(), static_cast<int64_t>(cmapText.size()));
  ASSERT_TRUE(font->Set_Encoding(stream));
  // CIDs 1 and 2 are codes 0x20 and 0x21 of the proportional group.
  std::vector<int32_t> widths = FaceWidths("Kanafix PGothic", 0x20, 0x21);
  EXPECT_EQ(Measure(*font, "AB"), widths[0] + widths[1]);

  // Without the resource header the CMap stream is refused.
  auto* headless = new CPDFStream(&doc);
  // Dropping everything up to the first newline removes the resource header line and keeps the
  // rest of the CMap.
  std::string body = cmapText.substr(cmapText.find('\n') + 1);
  headless->SetData(body.data(), static_cast<int64_t>(body.size()));
  ASSERT_TRUE(font->Set_Encoding(headless));
  EXPECT_EQ(Measure(*font, "AB"), -1);
  EXPECT_EQ(doc.error.Factor, "invalid ToUnicode stream");

  // A compressed CMap is decoded through its filters first.
  auto* packed = new CPDFStream(&doc);
  // The Filter entry is set before SetEncodedData, so the stored data is encoded with the filter
  // the stream names.
  packed->CPDFDict::Insert("Filter", new CPDFName("FlateDecode"));
  CPDFException error;
  ASSERT_TRUE(SetEncodedData(*packed, cmapText.data(), static_cast<int64_t>(cmapText.size()), &error))
      << error.Factor;
  ASSERT_TRUE(font->Set_Encoding(packed));
  EXPECT_EQ(Measure(*font, "AB"), widths[0] + widths[1]);

  // A filter nobody here decodes fails with the filter layer's own record,
  // not with garbage widths.
  auto* broken = new CPDFStream(&doc);
  broken->SetData(cmapText.data(), static_cast<int64_t>(cmapText.size()));
  // The data stays plain text while the stream claims a filter, so decoding it has to fail in the
  // filter layer.
  broken->CPDFDict::Insert("Filter", new CPDFName("JBIG2Decode"));
  ASSERT_TRUE(font->Set_Encoding(broken));
  EXPECT_EQ(Measure(*font, "AB"), -1);
  // Streaming the method shows where the failure was recorded if it is reported as a CMap parse
  // error.
  EXPECT_NE(doc.error.Factor, "invalid ToUnicode stream") << doc.error.Method;
  EXPECT_FALSE(doc.error.Factor.empty());
}

std::string CIDMetrics(std::initializer_list<std::pair<int, int>> widths) {
  // The metrics text marks itself as a CID font, and each character line gives code -1, a W0X
  // width and the CID as its N name.
  std::string text = "StartFontMetrics 4.1\nFontName Test-CID\nFontBBox 0 0 1000 1000\nIsCIDFont true\n";
  text += "StartCharMetrics " + std::to_string(widths.size()) + "\n";
  for (auto [cid, width] : widths) {
    text += "C -1 ; W0X " + std::to_string(width) + " ; N " + std::to_string(cid) + " ;\n";
  }
  return text + "EndCharMetrics\nEndFontMetrics\n";
}

TEST_F(CompositeFontTest, CIDFontType0WidthsFromMetrics) {
  // Widths chosen to give runs, lone values, DW-equal values at CIDs 4 and 9, and a gap at 21.
  services.AddAFM("Test-CID", CIDMetrics({{1, 500}, {2, 500}, {3, 500}, {4, 1000}, {5, 600}, {6, 700}, {7, 700},
                                          {8, 800}, {9, 1000}, {10, 100}, {11, 200}, {12, 300}, {20, 400},
                                          {22, 400}}));
  CPDFType0CIDFont font;
  ASSERT_TRUE(font.Realize(&doc, ParseValue("<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Test-CID >>")));
  ASSERT_TRUE(font.CreateWidths()) << doc.error.Factor;
  EXPECT_EQ(Entry(font, "DW"), "1000");
  // Runs of equal widths, lists of differing ones; DW entries left out; the
  // gap between 20 and 22 does not end the run.
  EXPECT_EQ(Entry(font, "W"), "[1 3 500 5 [600] 6 7 700 8 [800] 10 [100 200 300] 20 22 400]");

  // An existing DW is kept and decides what is left out.
  CPDFType0CIDFont narrow;
  // The existing DW 500 is kept and the old W [9 9 9] is replaced; CIDs 1 to 3 now match DW and
  // are left out, while 4 and 9 (1000) are listed.
  ASSERT_TRUE(narrow.Realize(&doc, ParseValue("<< /Subtype /CIDFontType0 /BaseFont /Test-CID /DW 500 /W [9 9 9] >>")));
  ASSERT_TRUE(narrow.CreateWidths());
  // Since 9 is now listed, 8 to 12 form one list of differing widths.
  EXPECT_EQ(Entry(narrow, "W"), "[4 [1000 600] 6 7 700 8 [800 1000 100 200 300] 20 22 400]");
}

TEST_F(CompositeFontTest, CIDFontType0WidthsReproduceTheBuiltInMetrics) {
  CPDFType0CIDFont font;
  ASSERT_TRUE(font.Realize(&doc, ParseValue("<< /Subtype /CIDFontType0 /BaseFont /HeiseiMin-W3 >>")));
  ASSERT_TRUE(font.CreateWidths());
  AFMFile* afm = services.GetAFM("HeiseiMin-W3");
  ASSERT_NE(afm, nullptr);
  // The built-in metrics must be large, so that the comparison below covers many CIDs.
  ASSERT_GT(afm->GlyphsByCID().size(), 8000u);
  int mismatches = 0;
  for (const auto& [cid, glyph] : afm->GlyphsByCID()) {
    std::string bytes = CIDs({cid});
    // A CID is counted only when its measured width differs from the metrics' wx; ++mismatches < 5
    // keeps reporting the first four by CID while the total is still checked after the loop.
    if (Measure(font, bytes) != glyph.wx && ++mismatches < 5) ADD_FAILURE() << "CID " << cid;
  }
  EXPECT_EQ(mismatches, 0);

  // Metrics that are not CID metrics, or none at all: no widths.
  for (const char* base : {"Helvetica", "Unknown-CID"}) {
    CPDFType0CIDFont other;
    ASSERT_TRUE(other.Realize(&doc, ParseValue(std::string("<< /BaseFont /") + base + " >>")));
    EXPECT_FALSE(other.CreateWidths()) << base;
    EXPECT_FALSE(other.HasKey("W"));
  }
}

TEST_F(CompositeFontTest, EmbeddedProgramQuery) {
  // AddParsed registers the object and returns its reference; the descriptors and CID fonts here
  // are indirect so the cases can point at them.
  CPDFObjRef embedded = AddParsed("<< /Type /FontDescriptor /FontFile2 3 0 R >>");
  CPDFObjRef plain = AddParsed("<< /Type /FontDescriptor /FontName /X >>");
  auto ref = [](const CPDFObjRef& r) { return std::to_string(r.GetObjNum()) + " 0 R"; };
  CPDFObjRef embeddingCID = AddParsed("<< /Subtype /CIDFontType2 /FontDescriptor " + ref(embedded) + " >>");
  CPDFObjRef plainCID = AddParsed("<< /Subtype /CIDFontType2 /FontDescriptor " + ref(plain) + " >>");
  struct Case {
    std::string font;
    bool embeds;
  };
  // Cases: a direct descriptor holding FontFile, FontFile2 or FontFile3 counts as embedding, and
  // so does a referenced one; a Type 0 font embeds when any of its descendants does; a dangling
  // reference (99 0 R) gives false.
  const Case cases[] = {
      {"<< /Subtype /TrueType /FontDescriptor << /FontFile2 1 0 R >> >>", true},
      {"<< /Subtype /Type1 /FontDescriptor << /FontFile 1 0 R >> >>", true},
      {"<< /Subtype /Type1 /FontDescriptor << /FontFile3 1 0 R >> >>", true},
      {"<< /Subtype /TrueType /FontDescriptor " + ref(embedded) + " >>", true},
      {"<< /Subtype /TrueType /FontDescriptor " + ref(plain) + " >>", false},
      {"<< /Subtype /TrueType >>", false},
      {"<< /Subtype /Type0 /DescendantFonts [" + ref(embeddingCID) + "] >>", true},
      {"<< /Subtype /Type0 /DescendantFonts [" + ref(plainCID) + " " + ref(embeddingCID) + "] >>", true},
      {"<< /Subtype /Type0 /DescendantFonts [" + ref(plainCID) + "] >>", false},
      {"<< /Subtype /Type0 /DescendantFonts [99 0 R] >>", false},
  };
  for (const Case& c : cases) {
    auto* font = dynamic_cast<CPDFDict*>(ParseValue(c.font));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(EmbedsFontProgram(&doc, *font), c.embeds) << c.font;
  }
  // The same answer for a realized font.
  CPDFObjRef read = AddParsed("<< /Type /Font /Subtype /Type0 /BaseFont /X /Encoding /90ms-RKSJ-H "
                              "/DescendantFonts [" + ref(embeddingCID) + "] >>");
  // Recognize builds a realized font from the registered dictionary, and EmbedsFontProgram must
  // give it the same answer as the raw dictionary.
  std::unique_ptr<CPDFFont> realized(CPDFFont::Recognize(&doc, doc.Get(read), -1));
  ASSERT_NE(realized, nullptr);
  EXPECT_TRUE(EmbedsFontProgram(&doc, *realized));
}

}  // namespace
}  // namespace koyo
