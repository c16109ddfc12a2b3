// Linearized files: the parameter dictionary and the primary hint stream read
// at open (values as qpdf --show-linearization gives them for the fixtures of
// tests/data/document/make_fixtures.sh), the update appended to such a file,
// and files that say they are linearized without being so.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "koyo/document/CPDFDoc.h"
#include "koyo/document/CPDFHintStream.h"
#include "koyo/document/CPDFLineaParams.h"
#include "koyo/object/CPDFArray.h"
#include "koyo/object/CPDFInt.h"
#include "tests/document/SaveFixture.h"

namespace koyo {
namespace {

using test::Describe;
using test::ReadAll;
using test::ScratchDir;

std::string Fixture(const char* name) { return std::string(KOYO_TEST_DATA) + "/document/" + name; }

int64_t IntOf(const CPDFInt* value) { return value ? value->GetInt() : -1; }

struct Expected {
  const char* file;
  const char* password;
  int64_t length, firstPageObject, firstPageEnd, pages, mainXRef, hintOffset, hintLength;
  uint32_t minObjects, firstPageOffset, minPageLength, minContentLength;
  uint16_t objectsBits, pageLengthBits, sharedIdBits, denominator;
};

TEST(Linearization, ParametersAndHintTableHeaderAreReadAsWritten) {
  const Expected cases[] = {
      {"qpdf-linearized-1.3.pdf", nullptr, 1906, 9, 1125, 2, 1668, 582, 131, 3, 713, 338, 338, 1, 7, 3, 4},
      {"qpdf-objstm-linearized.pdf", nullptr, 1985, 8, 1392, 2, 1699, 665, 128, 2, 793, 308, 308, 1, 9, 2, 4},
      // Encrypted: the hint stream's data is decrypted before it is decoded.
      {"qpdf-linearized-aes128.pdf", "user", 2546, 10, 1516, 2, 2308, 916, 157, 3, 1073, 367, 367, 1, 7, 3, 4},
  };
  for (const Expected& c : cases) {
    SCOPED_TRACE(c.file);
    CPDFDoc doc;
    ASSERT_TRUE(doc.Open(nullptr, Fixture(c.file).c_str(), c.password)) << Describe(doc.GetError());
    ASSERT_TRUE(doc.IsLinearized());
    CPDFLineaParams* params = doc.GetLineaParams();
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(IntOf(params->Get_Linearized()), 1);
    EXPECT_EQ(IntOf(params->Get_L()), c.length);
    EXPECT_EQ(IntOf(params->Get_O()), c.firstPageObject);
    EXPECT_EQ(IntOf(params->Get_E()), c.firstPageEnd);
    EXPECT_EQ(IntOf(params->Get_N()), c.pages);
    EXPECT_EQ(IntOf(params->Get_T()), c.mainXRef);
    EXPECT_EQ(params->Get_P(), nullptr);
    ASSERT_NE(params->Get_Hints(), nullptr);
    EXPECT_EQ(params->Get_Hints()->Count(), 2);
    EXPECT_EQ(params->HintValue(0), c.hintOffset);
    EXPECT_EQ(params->HintValue(1), c.hintLength);
    EXPECT_EQ(params->HintValue(2), -1);

    CPDFHintStream* hints = doc.GetHintStream();
    ASSERT_NE(hints, nullptr);
    ASSERT_NE(hints->Get_S(), nullptr);
    EXPECT_GT(IntOf(hints->Get_S()), static_cast<int64_t>(CPDFHintStream::kPageOffsetHeaderSize));
    PageOffsetHeader header;
    std::string why;
    ASSERT_TRUE(hints->ReadPageOffsetHeader(header, why)) << why;
    EXPECT_EQ(header.minObjects, c.minObjects);
    // Stored as if the hint stream were not in the file.
    EXPECT_EQ(header.firstPageOffset, c.firstPageOffset - c.hintLength);
    EXPECT_EQ(params->FileOffsetOf(header.firstPageOffset), c.firstPageOffset);
    EXPECT_EQ(params->FileOffsetOf(c.hintOffset - 1), c.hintOffset - 1);
    const std::string text = ReadAll(Fixture(c.file));
    const std::string header0 = std::to_string(c.firstPageObject) + " 0 obj";
    EXPECT_EQ(text.compare(static_cast<size_t>(c.firstPageOffset), header0.size(), header0), 0);
    EXPECT_EQ(header.objectsBits, c.objectsBits);
    EXPECT_EQ(header.minPageLength, c.minPageLength);
    EXPECT_EQ(header.pageLengthBits, c.pageLengthBits);
    EXPECT_EQ(header.minContentOffset, 0u);
    EXPECT_EQ(header.contentOffsetBits, 0u);
    EXPECT_EQ(header.minContentLength, c.minContentLength);
    EXPECT_EQ(header.sharedIdBits, c.sharedIdBits);
    EXPECT_EQ(header.numeratorBits, 0u);
    EXPECT_EQ(header.denominator, c.denominator);
    // The first page's object loads through the sections like any other.
    EXPECT_NE(doc.GetObj(CPDFObjRef(static_cast<int32_t>(c.firstPageObject), 0)), nullptr);
  }
}

TEST(Linearization, AnUpdateFollowsTheMainSectionAndEndsTheLinearization) {
  ScratchDir dir;
  const std::string original = ReadAll(Fixture("qpdf-linearized-1.3.pdf"));
  const std::string path = dir.Write("linearized.pdf", original);
  {
    CPDFDoc doc;
    ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
    EXPECT_EQ(doc.GetPageCount(), 2);
    ASSERT_TRUE(doc.Save(path.c_str(), true, false) && doc.Flush()) << Describe(doc.GetError());
  }
  const std::string updated = ReadAll(path);
  ASSERT_EQ(updated.compare(0, original.size(), original), 0) << "the update only appends";
  const test::WrittenSection section = test::ReadSection(updated, test::LastStartXRef(updated));
  ASSERT_TRUE(section.ok) << section.error;
  // Prev names the first-page section, which the last startxref of the file named.
  EXPECT_NE(section.trailer.find("/Prev " + std::to_string(test::LastStartXRef(original))), std::string::npos)
      << section.trailer;

  CPDFDoc again;
  ASSERT_TRUE(again.Open(nullptr, path.c_str(), nullptr)) << Describe(again.GetError());
  EXPECT_FALSE(again.IsLinearized());
  EXPECT_EQ(again.GetLineaParams(), nullptr);
  EXPECT_EQ(again.GetHintStream(), nullptr);
  EXPECT_EQ(again.GetPageCount(), 2);
  KOYO_EXPECT_QPDF_ACCEPTS(path);
}

// A first-page section that names no main section (its Prev lost): the
// update follows the section the end of the file names, never offset 0.
TEST(Linearization, AFirstPageSectionWithoutPrevIsFollowedByTheUpdate) {
  std::string text = ReadAll(Fixture("qpdf-linearized-1.3.pdf"));
  const size_t prev = text.find("/Prev ");
  ASSERT_NE(prev, std::string::npos);
  ASSERT_LT(prev, text.find("startxref"));
  text.replace(prev, 6, "/Pref ");
  ScratchDir dir;
  const std::string path = dir.Write("first-page-only.pdf", text);
  {
    CPDFDoc doc;
    ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
    EXPECT_TRUE(doc.IsLinearized());
    EXPECT_EQ(doc.GetTrailer()->GetPrevOffset(), test::LastStartXRef(text));
    ASSERT_TRUE(doc.Save(path.c_str(), true, false) && doc.Flush()) << Describe(doc.GetError());
  }
  CPDFDoc again;
  ASSERT_TRUE(again.Open(nullptr, path.c_str(), nullptr)) << Describe(again.GetError());
  EXPECT_FALSE(again.IsLinearized());
}

// Edits of the linearized fixture that keep every offset: the strict open
// then fails as a file that says it is linearized and is not.
TEST(Linearization, AFileThatSaysItIsLinearizedNeedsItsParameters) {
  const std::string original = ReadAll(Fixture("qpdf-linearized-1.3.pdf"));
  ASSERT_NE(original.find("/Linearized 1 /L 1906 /H [ 582 131 ]"), std::string::npos);
  struct Case {
    const char* name;
    const char* from;
    const char* to;
    const char* factor;  // empty: opens, without a hint stream
  } cases[] = {
      {"no Linearized key", "/Linearized 1", "/Linearizes 1", "CPDFLineaParams::Get_Hints()"},
      {"H not an array", "/H [ 582 131 ]", "/H ( 582 131 )", "CPDFLineaParams::Get_Hints()"},
      {"a required key missing", "/O 9", "/Q 9", "CPDFLineaParams::Get_Hints()"},
      {"H with one element", "/H [ 582 131 ]", "/H [ 582     ]", "CPDFArray::GetObj()"},
      {"H past the end of the file", "/H [ 582 131 ]", "/H [ 9999 13 ]", "ioerror"},
      {"H at another object", "/H [ 582 131 ]", "/H [ 533 131 ]", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = original;
    const size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(std::strlen(c.from), std::strlen(c.to));
    text.replace(at, std::strlen(c.from), c.to);
    ScratchDir dir;
    const std::string path = dir.Write("edited.pdf", text);
    CPDFDoc doc;
    const bool opened = doc.Open(nullptr, path.c_str(), nullptr);
    if (!*c.factor) {
      ASSERT_TRUE(opened) << Describe(doc.GetError());
      EXPECT_NE(doc.GetLineaParams(), nullptr);
      EXPECT_EQ(doc.GetHintStream(), nullptr);
      continue;
    }
    ASSERT_FALSE(opened);
    EXPECT_EQ(doc.GetError().Module, "CPDFDoc");
    EXPECT_EQ(doc.GetError().Factor, c.factor);
    // Read by the objects found in it instead, the file opens.
    CPDFDoc recovered;
    recovered.SetRecoverDamaged(true);
    ASSERT_TRUE(recovered.Open(nullptr, path.c_str(), nullptr)) << Describe(recovered.GetError());
    EXPECT_TRUE(recovered.IsRecovered());
    EXPECT_EQ(recovered.GetPageCount(), 2);
  }
}

}  // namespace
}  // namespace koyo
