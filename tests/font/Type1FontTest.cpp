// Type 1 fonts: the standard font descriptors, Widths and string widths
// checked against Adobe's Core 14 AFM files themselves (as Debian's
// python-matplotlib-data ships them), read here by a reader of the test's own.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "FontFixture.h"
#include "koyo/font/CPDFType1Font.h"
#include "koyo/object/CPDFArray.h"
#include "koyo/object/CPDFNumber.h"

namespace koyo {
namespace {

using test::FontTest;

// The AFM files are read from this directory; when they are absent, ReadAFM returns with ok false
// and the tests stop at their ASSERT.
constexpr const char* kAFMDir = "/usr/share/matplotlib/mpl-data/fonts/pdfcorefonts/";

// What an AFM file says: the width by code (the C field) and by glyph name,
// and the global values the descriptor copies.
struct AFMText {
  std::map<int, int> widthByCode;
  std::map<std::string, int> widthByName;
  std::map<std::string, std::string> globals;
  // Set once at least one character metric line was read; a missing or empty file leaves it false.
  bool ok = false;
};

// Reads the file a line at a time, with the first word as the key; a file that cannot be opened
// ends the loop at once.
AFMText ReadAFM(const std::string& font) {
  AFMText afm;
  std::ifstream in(std::string(kAFMDir) + font + ".afm");
  std::string line;
  while (std::getline(in, line)) {
    // Drops the carriage return of files with CRLF line ends, which would otherwise stick to the
    // last word.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "C") {
      int code = -1;
      int width = 0;
      std::string name;
      std::string field;
      words >> code;
      // The words are split on whitespace, so the ";" separators come through as fields of their
      // own and are skipped.
      while (words >> field) {
        if (field == "WX") words >> width;
        if (field == "N") words >> name;
      }
      // A glyph given code -1 has no code, so it is kept by name only.
      if (code >= 0) afm.widthByCode[code] = width;
      afm.widthByName[name] = width;
    } else if (!key.empty()) {
      std::string rest;
      std::getline(words, rest);
      // Every other line is stored whole after its key with the separating space dropped: "XHeight
      // 500" gives "500". A later line with the same key wins.
      afm.globals[key] = rest.empty() ? rest : rest.substr(1);
    }
  }
  afm.ok = !afm.widthByName.empty();
  return afm;
}

class Type1FontTest : public FontTest {
protected:
  // Recognize is asked for a Type 1 font and the result is cast down. Resetting the font deletes
  // the one returned by the previous Load, so a pointer is good only until the next call.
  CPDFType1Font* Load(const std::string& text) {
    font.reset(dynamic_cast<CPDFType1Font*>(CPDFFont::Recognize(&doc, ParseValue(text), CPDFFont::kType1)));
    EXPECT_TRUE(font) << text;
    return font.get();
  }
  std::unique_ptr<CPDFType1Font> font;
};

// The twelve text fonts; Symbol is used in FailuresAndMissingWidths only, as a font whose metrics
// are refused.
constexpr const char* kTextFonts[] = {
    "Courier",     "Courier-Bold",   "Courier-BoldOblique", "Courier-Oblique",  "Helvetica",
    "Helvetica-Bold", "Helvetica-BoldOblique", "Helvetica-Oblique", "Times-Roman", "Times-Bold",
    "Times-Italic", "Times-BoldItalic",
};

TEST_F(Type1FontTest, WidthsAndStringWidthsAreTheAFMWidths) {
  for (const char* name : kTextFonts) {
    SCOPED_TRACE(name);
    const AFMText afm = ReadAFM(name);
    ASSERT_TRUE(afm.ok) << "the AFM files of python-matplotlib-data are missing";
    // Without Encoding the codes are StandardEncoding's, which are the AFM's
    // own codes for these fonts.
    CPDFType1Font* type1 = Load(std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") + name + " >>");
    ASSERT_TRUE(type1);
    ASSERT_TRUE(type1->CreateWidths()) << doc.error.Factor;
    auto* widths = type1->Get_Widths();
    ASSERT_TRUE(widths);
    ASSERT_EQ(widths->Count(), 256);
    std::string all;
    double expectedSum = 0;
    // Codes the AFM does not encode are expected to have width 0.
    for (int code = 0; code < 256; ++code) {
      auto it = afm.widthByCode.find(code);
      const int expected = it == afm.widthByCode.end() ? 0 : it->second;
      auto* width = dynamic_cast<CPDFNumber*>(widths->GetObj(&doc, code));
      ASSERT_TRUE(width);
      EXPECT_EQ(width->GetInt(), expected) << "code " << code;
      // Gathers all 256 bytes in code order so that one string covers every width.
      all.push_back(static_cast<char>(code));
      expectedSum += expected;
    }
    // The string width through the Widths just made, and through the metrics
    // of a font without Widths.
    auto bytes = reinterpret_cast<const unsigned char*>(all.data());
    EXPECT_EQ(type1->CalcStringWidth(bytes, all.size()), expectedSum);
    // A second font with no Widths, measured from its metrics; this Load deletes type1.
    CPDFType1Font* bare = Load(std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") + name + " >>");
    EXPECT_EQ(bare->CalcStringWidth(bytes, all.size()), expectedSum);
  }
}

TEST_F(Type1FontTest, NamedEncodingAndDifferencesPickTheGlyphs) {
  const AFMText afm = ReadAFM("Helvetica");
  ASSERT_TRUE(afm.ok);
  // WinAnsiEncoding puts Adieresis at 196 and the Euro at 128.
  CPDFType1Font* win = Load("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding "
                            "/FirstChar 32 /LastChar 255 >>");
  ASSERT_TRUE(win->CreateWidths()) << doc.error.Factor;
  auto width = [&](CPDFType1Font* f, int code) {
    auto* w = dynamic_cast<CPDFNumber*>(f->Get_Widths()->GetObj(&doc, code - 32));
    return w ? w->GetInt() : -1;
  };
  EXPECT_EQ(win->Get_Widths()->Count(), 224);
  EXPECT_EQ(width(win, 196), afm.widthByName.at("Adieresis"));
  // The Euro may be missing from the AFM; its width is then expected to be 0.
  EXPECT_EQ(width(win, 128), afm.widthByName.count("Euro") ? afm.widthByName.at("Euro") : 0);
  EXPECT_EQ(width(win, 65), afm.widthByName.at("A"));
  // Differences count for string widths: 65 is B, 66 a name the AFM lacks.
  CPDFType1Font* diff = Load("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Type /Encoding "
                             "/BaseEncoding /WinAnsiEncoding /Differences [65 /B /nosuchglyph] >> >>");
  // 65 shows B, 66 shows a glyph with no width and adds 0, 67 is C from WinAnsiEncoding, and 196
  // is Adieresis.
  const unsigned char text[] = {65, 66, 67, 196};
  EXPECT_EQ(diff->CalcStringWidth(text, 4),
            afm.widthByName.at("B") + afm.widthByName.at("C") + afm.widthByName.at("Adieresis"));
  // CreateWidths takes named encodings only.
  EXPECT_FALSE(diff->CreateWidths());
  // The encoding is a dictionary, so CreateWidths fails its type check.
  EXPECT_EQ(doc.error.Factor, "typecheck: Dictionary");
}

TEST_F(Type1FontTest, FailuresAndMissingWidths) {
  const struct {
    const char* font;
    const char* factor;
    int32_t type;
  } cases[] = {
      {"<< /Type /Font /Subtype /Type1 /BaseFont /Symbol >>", "invalid AFM: Symbol", CPDFException::kUser},
      {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /NoSuchEncoding >>",
       "undefined Font Encoding: NoSuchEncoding", CPDFException::kUser},
      {"<< /Type /Font /Subtype /Type1 /BaseFont /Unknown /FirstChar 0 /LastChar 0 /Widths [1] "
       "/FontDescriptor << >> >>",
       "CPDFType1Font::Get_FirstChar()", CPDFException::kInternal},
  };
  for (const auto& c : cases) {
    CPDFType1Font* type1 = Load(c.font);
    ASSERT_TRUE(type1);
    // The third font's Widths need FirstChar: drop it to see the failure.
    type1->RemoveValue(&doc, "FirstChar");
    EXPECT_FALSE(type1->CreateWidths()) << c.font;
    EXPECT_EQ(doc.error.Factor, c.factor);
    EXPECT_EQ(doc.error.Type, c.type);
    EXPECT_STREQ(doc.error.Module.c_str(), "CPDFType1Font");
  }
  // MissingWidth 250 stands in for codes outside 65 to 66: 67 and 10 give 250 each, for 1600 in
  // all.
  CPDFType1Font* own = Load("<< /Type /Font /Subtype /Type1 /BaseFont /Own /FirstChar 65 /LastChar 66 "
                            "/Widths [500 600] /FontDescriptor << /Type /FontDescriptor /FontName /Own /Flags 32 "
                            "/FontBBox [0 0 1000 1000] /ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 "
                            "/StemV 80 /MissingWidth 250 >> >>");
  const unsigned char text[] = {65, 66, 67, 10};
  EXPECT_EQ(own->CalcStringWidth(text, 4), 500 + 600 + 250 + 250);
  CPDFType1Font* shortWidths = Load("<< /Type /Font /Subtype /Type1 /BaseFont /Own /FirstChar 65 /LastChar 70 "
                                    "/Widths [500] /FontDescriptor << /Type /FontDescriptor >> >>");
  // B (66) is entry 1 and there is a single width, so measuring "AB" fails.
  EXPECT_EQ(shortWidths->CalcStringWidth(text, 2), -1);
  EXPECT_EQ(doc.error.Factor, "CPDFType1Font::Get_Widths()");
}

TEST_F(Type1FontTest, StandardDescriptorsComeFromTheMetricsOnce) {
  for (const char* name : kTextFonts) {
    SCOPED_TRACE(name);
    const AFMText afm = ReadAFM(name);
    CPDFType1Font* type1 = Load(std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") + name + " >>");
    CPDFFontDesc* desc = type1->GetFontDesc();
    ASSERT_TRUE(desc);
    // Two lookups must hand back the same descriptor object, not a new one each time.
    EXPECT_EQ(desc, services.GetStdFontDesc(name)) << "one shared descriptor";
    EXPECT_EQ(desc->Get_Ascent()->GetInt(), std::stoi(afm.globals.at("Ascender")));
    EXPECT_EQ(desc->Get_Descent()->GetInt(), std::stoi(afm.globals.at("Descender")));
    EXPECT_EQ(desc->Get_CapHeight()->GetInt(), std::stoi(afm.globals.at("CapHeight")));
    EXPECT_EQ(desc->Get_XHeight()->GetInt(), std::stoi(afm.globals.at("XHeight")));
    // The Core 14 files give StdVW but no stemV entry, the value StemV is from.
    EXPECT_EQ(desc->Get_StemV()->GetInt(), afm.globals.count("stemV") ? std::stoi(afm.globals.at("stemV")) : 0);
    // The AFM angle is read as a double and truncated toward zero, so -12.5 would be expected as
    // -12.
    EXPECT_EQ(desc->Get_ItalicAngle()->GetInt(), static_cast<int>(std::stod(afm.globals.at("ItalicAngle"))));
    // 32 is nonsymbolic; a fixed-pitch font adds 1.
    EXPECT_EQ(desc->Get_Flags()->GetInt(), afm.globals.at("IsFixedPitch") == "true" ? 33 : 32);
    std::istringstream box(afm.globals.at("FontBBox"));
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    box >> x1 >> y1 >> x2 >> y2;
    CPDFRect* bbox = desc->Get_FontBBox();
    ASSERT_TRUE(bbox);
    // The boxes are compared as written PDF text, so both sides go through the same number
    // formatting.
    EXPECT_EQ(test::Written(bbox), test::Written(std::make_unique<CPDFRect>(x1, y1, x2, y2).get()));
  }
  EXPECT_EQ(services.GetStdFontDesc("NotAFont"), nullptr);
  EXPECT_EQ(services.GetStdFontDesc("HeiseiMin-W3"), nullptr) << "CID metrics make no descriptor";
}

}  // namespace
}  // namespace koyo
