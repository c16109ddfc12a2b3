// The graphic object model: building, reading content text, writing it back,
// and the failures of malformed text.
#include <gtest/gtest.h>

#include <string>

#include "koyo/content/CPDFGraphObjs.h"
#include "koyo/content/ContentParser.h"
#include "koyo/object/CPDFArray.h"
#include "koyo/object/CPDFException.h"
#include "koyo/object/CPDFName.h"
#include "koyo/object/CPDFStream.h"
#include "koyo/object/StrSave.h"

namespace koyo {
namespace {

// StrSave must be opened before writing; its bytes are copied out by length, so NUL bytes survive,
// as the binary inline image case needs.
std::string Written(const CPDFGraphObjs& list) {
  StrSave out;
  out.Open();
  list.Write(out);
  return std::string(out.Data(), static_cast<size_t>(out.Length()));
}

// Reads text and writes it back; the failure record must stay empty.
std::string Rewritten(const std::string& text) {
  // EXPECT rather than ASSERT: a failed read is reported and the test goes on to compare what was
  // written.
  CPDFGraphObjs list;
  CPDFException error;
  EXPECT_TRUE(list.Read(text.data(), text.size(), &error)) << text << ": " << error.Factor;
  return Written(list);
}

// Each Add returns an object to chain on; the written form joins every operator with one space and
// no line breaks. A text object has category 0, the save operator 1.
TEST(GraphObjs, BuiltListIsWrittenOnOneLine) {
  CPDFGraphObjs list;
  ASSERT_TRUE(list.AddSave());
  CPDFTextObject* text = list.AddTextObject();
  ASSERT_TRUE(text);
  ASSERT_TRUE(text->AddBeginText()->AddFont("F1", 12)->AddMove(10, 20, false)->AddShowText("Hi", 2)->AddEndText());
  ASSERT_TRUE(list.AddRestore()->AddLineWidth(0.5f)->AddStrokeGray(1));
  EXPECT_EQ(Written(list), "q BT /F1 12 Tf 10 20 Td (Hi) Tj ET Q 0.5 w 1 G");
  EXPECT_EQ(text->Kind(), CPDFGraphObj::kTextObject);
  EXPECT_STREQ(text->KindName(), "Text Object");
  EXPECT_EQ(text->Category(), 0);
  EXPECT_EQ(list.Head()->value->Category(), 1);
}

// The true flag makes AddMove write TD, which also sets the leading, instead of Td.
TEST(GraphObjs, AddMoveWithLeadingIsTD) {
  CPDFGraphObjs list;
  list.AddTextObject()->AddBeginText()->AddRenderMode(3)->AddMove(1.5f, -2, true)->AddEndText();
  EXPECT_EQ(Written(list), "BT 3 Tr 1.5 -2 TD ET");
}

// A new operator has type -1 until one is set; changing the operator discards operands given for
// the old one, and kPageOperatorCount is refused. Text operators report category 2048.
TEST(GraphObjs, SettingAnotherOperatorDropsTheOperands) {
  CPDFGraphOp op(CPDFGraphObj::kPageDescription);
  EXPECT_EQ(op.Type(), -1);
  ASSERT_TRUE(op.SetOperator(kOp_w));
  op.AddOperand(std::make_unique<CPDFName>("X"));
  ASSERT_TRUE(op.SetOperator(kOp_q));
  EXPECT_EQ(op.OperandCount(), 0u);
  EXPECT_STREQ(op.Operator(), "q");
  EXPECT_FALSE(op.SetOperator(kPageOperatorCount));
  CPDFGraphOp text(CPDFGraphObj::kTextOperator);
  ASSERT_TRUE(text.SetOperator(kOp_TJ));
  EXPECT_STREQ(text.KindName(), "Text Operator");
  EXPECT_EQ(text.Category(), 2048);
}

// Text that is already in the written form comes back byte for byte.
TEST(GraphObjs, EveryOperatorReadsAndWritesBack) {
  // Besides every operator, these cover operand forms: arrays, nested dictionaries, hex strings,
  // booleans, null, and marked content inside a text object.
  const char* cases[] = {
      "q 1 0 0 1 72 720 cm Q",
      "1 i 2 J [3 1] 0 d 0 j 0.75 w 10 M /GS1 gs",
      "0.5 g 1 G 1 0 0 rg 0 1 0 RG 0 0 0 1 k 1 0 0 0 K",
      "/DeviceRGB cs /CS0 CS 0.1 0.2 0.3 sc 0.4 SC 0.1 0.2 0.3 0.4 0.5 sc /Perceptual ri",
      "0.2 0.3 /P1 scn /P2 SCN 0.5 scn",
      "/Span BMC EMC /Artifact << /Type /Pagination >> BDC EMC /Tag MP /Tag /Props DP",
      "10 20 m 30 40 l 1 2 3 4 5 6 c 1 2 3 4 v 1 2 3 4 y h 0 0 100 50 re",
      "S s f F f* B B* b b* n W n W* n",
      "/Im1 Do /Sh1 sh 500 0 d0 500 0 0 0 500 700 d1",
      "BT 1 Tc 2 Tw 90 Tz 14 TL /F1 12 Tf 0 Tr 3 Ts 1 2 Td 3 4 TD 1 0 0 1 5 6 Tm T* ET",
      "BT (a) Tj (b) ' 1 2 (c) \" [(A) -120 (B)] TJ <82A0> Tj ET",
      "BT 1 0 0 rg /Span << /MCID 0 >> BDC (x) Tj EMC ET",
      "/F1 10 Tf BT (state before the object) Tj ET",
      "/Tag << /B true /D << /A [1 (x) /n] >> /F false /N null >> BDC EMC",
  };
  for (const char* text : cases) EXPECT_EQ(Rewritten(text), text);
}

TEST(GraphObjs, ReadingNormalisesSpacingCommentsAndNumbers) {
  // Comments and line breaks are dropped, tokens are separated by one space, and 72.0 is written
  // as 72.
  const struct {
    const char* text;
    const char* written;
  } cases[] = {
      {"q\n1 0 0 1 72.0 720 cm\r\n% comment\nQ", "q 1 0 0 1 72 720 cm Q"},
      {"BT/F1 12 Tf(Hi)Tj ET", "BT /F1 12 Tf (Hi) Tj ET"},
      {"BT [(A)-12.5(B)]TJ ET", "BT [(A) -12.5 (B)] TJ ET"},
      {"", ""},
      {"  \n% only a comment\n", ""},
      // Numbers beyond the integer range or written with an exponent come
      // back in a form that reads and writes the same again.
      {"16777217 5e3 2147483648 1 1 0 cm", "16777217 5000 2147483648 1 1 0 cm"},
      {"5e99 w", "340282346638528859811704183484516925440 w"},
  };
  for (const auto& c : cases) EXPECT_EQ(Rewritten(c.text), c.written) << c.text;
}

TEST(GraphObjs, TextObjectsHoldTheirOperators) {
  // The list holds q, two text objects and Q, four items; the first object holds BT, Tf, Tj and
  // ET, the second only BT and ET.
  CPDFGraphObjs list;
  const std::string text = "q BT /F1 1 Tf (a) Tj ET BT ET Q";
  ASSERT_TRUE(list.Read(text.data(), text.size(), nullptr));
  ASSERT_EQ(list.Count(), 4);
  auto* first = dynamic_cast<CPDFTextObject*>(list.Head()->next->value);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Operators().Count(), 4);
  auto* second = dynamic_cast<CPDFTextObject*>(list.Head()->next->next->value);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->Operators().Count(), 2);
}

TEST(GraphObjs, CompatibilitySectionKeepsItsRawText) {
  // Everything from BX to its matching EX, nested BX and EX, unknown operators and unbalanced
  // brackets included, is written back as read.
  EXPECT_EQ(Rewritten("BX /X 1 unknownop [(a] b)] 2 BX inner EX EX q"), "BX /X 1 unknownop [(a] b)] 2 BX inner EX EX q");
  EXPECT_EQ(Rewritten("BX\n  EX"), "BX  EX");
  // A comment at the end of the block must not swallow EX.
  EXPECT_EQ(Rewritten("BX 1 x % note\nEX Q"), "BX 1 x % note\nEX Q");
}

TEST(GraphObjs, DoubleQuoteWithoutCombinedFlagIsThreeOperators) {
  // The text object's second item is the " operator; with its flag cleared it is written as its
  // parts: 1 Tw for word spacing, 2 Tc for character spacing, then the string with Tj.
  CPDFGraphObjs list;
  const std::string text = "BT 1 2 (s) \" ET";
  ASSERT_TRUE(list.Read(text.data(), text.size(), nullptr));
  auto* object = dynamic_cast<CPDFTextObject*>(list.Head()->value);
  auto* quote = dynamic_cast<CPDFGraphOp*>(object->Operators().Head()->next->value);
  ASSERT_TRUE(quote);
  quote->SetFlag(false);
  EXPECT_EQ(Written(list), "BT 1 Tw 2 Tc (s) Tj ET");
  // A TJ given the flag is written with T* before it; this one is appended at the top level,
  // outside the text object.
  auto* tj = new CPDFGraphOp(CPDFGraphObj::kTextOperator);
  tj->SetOperator(kOp_TJ);
  tj->AddOperand(std::make_unique<CPDFArray>());
  tj->SetFlag(true);
  ASSERT_TRUE(list.Append(tj));
  EXPECT_EQ(Written(list), "BT 1 Tw 2 Tc (s) Tj ET T* [] TJ");
}

TEST(GraphObjs, InlineImagesKeepParametersAndBytes) {
  // Unfiltered samples whose bytes hold " EI ": their size comes from the
  // parameters, not from a search for EI.
  std::string samples = "ab EI cd";
  // W 4, H 2 and one gray component at 8 bits make 4 x 2 = 8 sample bytes, exactly the length of
  // samples, so the EI inside them is data.
  std::string text = "q BI /W 4 /H 2 /BPC 8 /CS /G ID " + samples + "\nEI Q";
  CPDFGraphObjs list;
  ASSERT_TRUE(list.Read(text.data(), text.size(), nullptr));
  ASSERT_EQ(list.Count(), 3);
  auto* image = dynamic_cast<CPDFGraphOp*>(list.Head()->next->value);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Bytes(), samples);
  EXPECT_EQ(image->Category(), kCategoryInlineImage);
  // Parameters are written in key order, and the line break before EI as one space.
  EXPECT_EQ(Written(list), "q BI /BPC 8 /CS /G /H 2 /W 4 ID " + samples + " EI Q");
  // Filtered data is found by the first EI standing alone.
  EXPECT_EQ(Rewritten("BI /W 1 /H 1 /F /AHx ID 00EIx 0a>\nEI"), "BI /F /AHx /H 1 /W 1 ID 00EIx 0a> EI");
  // An explicit length wins.
  EXPECT_EQ(Rewritten("BI /L 6 /F /A85 ID a EI b EI"), "BI /F /A85 /L 6 ID a EI b EI");
  // Binary bytes, NUL included, pass unchanged.
  std::string binary("BI /W 3 /H 1 /CS /RGB /BPC 1 ID \0\xff\n EI", 38);
  EXPECT_EQ(Rewritten(binary), std::string("BI /BPC 1 /CS /RGB /H 1 /W 3 ID \0\xff EI", 37));
}

TEST(GraphObjs, MalformedTextFailsWithItsRecord) {
  const struct {
    std::string text;
    const char* factor;
  } cases[] = {
      {"1 2 3", "ioerror"},
      {"q 1 0 0 1 0", "ioerror"},
      {"BT /F1 12 Tf", "ioerror"},
      {"(unterminated", "ioerror"},
      {"BI /W 1 ID abc", "ioerror"},
      {"BI /W 1", "ioerror"},
      {"BX q", "ioerror"},
      {"foo", "invalidtoken: foo"},
      {"1 2 xyzzy", "invalidtoken: xyzzy"},
      {"EX", "invalidtoken: EX"},
      {"]", "invalidtoken: ]"},
      {"q ) Q", "invalidtoken: )"},
      {"BT BT ET ET", "invalidtoken: BT"},
      {"ET", "invalidtoken: ET"},
      {"1 2 cm", "typecheck: cm"},
      {"/F1 Tf", "typecheck: Tf"},
      {"(x) w", "typecheck: w"},
      {"1 q", "typecheck: q"},
      {"1 2 3 4 5 6 7 cm", "typecheck: cm"},
      {"1 BI ID x EI", "typecheck: BI"},
      {"BI 1 2 ID x EI", "typecheck: BI"},
      {"/Tag 1 BDC", "typecheck: BDC"},
      {"/P 1 scn", "typecheck: scn"},
  };
  // Text that ends mid-operation fails with ioerror, an unknown or misplaced token with
  // invalidtoken and the token, wrong operands with typecheck and the operator; in each case the
  // list is left empty.
  for (const auto& c : cases) {
    CPDFGraphObjs list;
    CPDFException error;
    EXPECT_FALSE(list.Read(c.text.data(), c.text.size(), &error)) << c.text;
    EXPECT_EQ(error.Type, CPDFException::kInvalidFormat) << c.text;
    EXPECT_STREQ(error.Factor.c_str(), c.factor) << c.text;
    EXPECT_EQ(list.Count(), 0) << c.text;
  }
}

TEST(GraphObjs, LimitsEndRunawayText) {
  const struct {
    std::string text;
    const char* factor;
  } cases[] = {
      // Numbers with no operator are not collected without end.
      {[] {
         std::string s;
         for (int i = 0; i < 100; ++i) s += "1 ";
         return s + "w";
       }(),
       "limitcheck"},
      {[] {
         std::string s;
         // The <= makes kMaxSaveDepth + 1 saves, one level more than allowed; the BX and image
         // parameter cases below exceed their limits by one the same way.
         for (int i = 0; i <= CPDFGraphObjs::kMaxSaveDepth; ++i) s += "q ";
         return s;
       }(),
       "limitcheck"},
      {[] {
         std::string s;
         for (int i = 0; i <= ContentParser::kMaxCompatibilityNesting; ++i) s += "BX ";
         return s;
       }(),
       "limitcheck"},
      {[] {
         std::string s = "BI ";
         for (int i = 0; i <= ContentParser::kMaxImageParams; ++i) s += "/K" + std::to_string(i) + " 1 ";
         return s + "ID x EI";
       }(),
       "limitcheck"},
      // Arrays nest no deeper than the object reader allows.
      {std::string(300, '[') + std::string(300, ']') + " TJ", "invalidtoken: ["},
  };
  for (const auto& c : cases) {
    CPDFGraphObjs list;
    CPDFException error;
    EXPECT_FALSE(list.Read(c.text.data(), c.text.size(), &error));
    EXPECT_STREQ(error.Factor.c_str(), c.factor) << c.text.substr(0, 40);
  }
  // As deep as allowed, and Q without q, are read.
  std::string deep;
  for (int i = 0; i < CPDFGraphObjs::kMaxSaveDepth; ++i) deep += "q ";
  // Two Q more than q: restores without a matching save are accepted.
  for (int i = 0; i < CPDFGraphObjs::kMaxSaveDepth + 2; ++i) deep += "Q ";
  CPDFGraphObjs list;
  EXPECT_TRUE(list.Read(deep.data(), deep.size(), nullptr));
}

TEST(GraphObjs, ParserGivesImageBytesAsAViewOfTheText) {
  // 1000 x 1000 pixels of 3 components at 8 bits are 3,000,000 bytes, the number of bytes
  // appended.
  std::string text = "BI /W 1000 /H 1000 /CS /RGB /BPC 8 ID ";
  const size_t start = text.size();
  text.append(3000000, 'x');
  text += " EI /F1 12 Tf";
  ContentParser parser(text.data(), text.size());
  ContentOp op;
  ASSERT_TRUE(parser.Next(op));
  EXPECT_STREQ(op.op->text, "BI");
  // The bytes point into the text itself rather than into a copy.
  EXPECT_EQ(op.bytes.data(), text.data() + start);
  EXPECT_EQ(op.bytes.size(), 3000000u);
  ASSERT_TRUE(parser.Next(op));
  EXPECT_STREQ(op.op->text, "Tf");
  // Next gives false once the text is used up.
  EXPECT_FALSE(parser.Next(op));
}

TEST(GraphObjs, UpdateContentsReplacesDataAndDropsFilters) {
  CPDFStream stream;
  stream.SetData("compressed?", 11);
  ASSERT_TRUE(stream.Set_Filter(new CPDFName("FlateDecode")));
  CPDFGraphObjs list;
  list.AddSave()->AddRestore();
  CPDFException error;
  // The data is replaced by the written list and Filter is removed, as the new data is not
  // filtered.
  ASSERT_TRUE(list.UpdateContents(&stream, &error));
  EXPECT_FALSE(stream.HasKey("Filter"));
  EXPECT_EQ(std::string(stream.GetData(), static_cast<size_t>(stream.GetSize())), "q Q");
  // A null stream fails with kInternal in the record.
  EXPECT_FALSE(list.UpdateContents(nullptr, &error));
  EXPECT_EQ(error.Type, CPDFException::kInternal);
}

}  // namespace
}  // namespace koyo
