// The tool's reason for a refused file, from the record a real open leaves:
// an encrypted file reads as encrypted whether its structure was read at
// once or only by a search of the damaged file, and with or without a
// header.
#include <gtest/gtest.h>

#include <string>

#include "front/FailureReason.h"
#include "koyo/document/CPDFDoc.h"
#include "tests/document/PdfFixture.h"

namespace koyo {
namespace {

std::string Document(const std::string& trailerEntries, bool tableBroken) {
  test::PdfBuilder pdf;
  test::AddMinimalDocument(pdf);
  pdf.Section(trailerEntries, 4);
  std::string text = pdf.Text();
  if (tableBroken) text.replace(text.find("xref\n"), 4, "xraf");
  return text;
}

// text with its header made unreadable, every offset kept.
std::string WithoutHeader(std::string text) { return text.replace(0, 5, "%XYZ-"); }

TEST(FailureReason, EncryptedFilesSaySoEvenWhenDamaged) {
  const std::string zeros = "<" + std::string(64, '0') + ">";
  // Check strings of zeros match no password: the file needs one.
  const std::string standard = "/ID [<0102> <0102>] /Encrypt << /Filter /Standard /R 2 /V 1 /O " + zeros +
                               " /U " + zeros + " /P -4 >>";
  const std::string other = "/ID [<0102> <0102>] /Encrypt << /Filter /Other /R 2 /V 1 /P -4 >>";
  const struct {
    const char* name;
    std::string text;
    const char* reason;
  } cases[] = {
      {"encrypted", Document("/Root 1 0 R " + standard, false), "encrypted, no password given"},
      {"encrypted, table broken", Document("/Root 1 0 R " + standard, true), "encrypted, no password given"},
      {"encrypted, no header", WithoutHeader(Document("/Root 1 0 R " + standard, false)),
       "encrypted, no password given"},
      {"unknown handler, table broken", Document("/Root 1 0 R " + other, true),
       "encrypted with a method this tool cannot read"},
      {"no catalog", "%PDF-1.4\n1 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n%%EOF\n",
       "damaged file that cannot be recovered: no document catalog found"},
  };
  test::ScratchDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write("refused.pdf", c.text);
    CPDFDoc doc;
    doc.SetRecoverDamaged(true);
    ASSERT_FALSE(doc.Open(nullptr, path.c_str(), nullptr));
    EXPECT_EQ(kanafix::FailureReason(doc.GetError()), c.reason) << test::Describe(doc.GetError());
  }
}

// A Root that names no catalog (the Info dictionary here, as in a file
// whose trailer was garbled) opens, and its pages cannot be counted.
TEST(FailureReason, ARootThatIsNoCatalogSaysSo) {
  test::PdfBuilder pdf;
  test::AddMinimalDocument(pdf);
  pdf.Object(4, 0, "<< /Producer (p) >>");
  pdf.Section("/Root 4 0 R /Info 4 0 R", 5);
  test::ScratchDir dir;
  const std::string path = dir.Write("root.pdf", pdf.Text());
  CPDFDoc doc;
  doc.SetRecoverDamaged(true);
  ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << test::Describe(doc.GetError());
  EXPECT_EQ(doc.GetPageCount(), -1);
  EXPECT_EQ(kanafix::FailureReason(doc.GetError()), "the document catalog cannot be read")
      << test::Describe(doc.GetError());
}

}  // namespace
}  // namespace koyo
