// The trailer of an appended update: entries the writer does not own come
// over from the file as they were (references stay references, numbers and
// names keep their value), and a free-list head that names nothing does not
// stop a new object from being registered.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "koyo/document/CPDFDoc.h"
#include "koyo/object/CPDFName.h"
#include "koyo/object/CPDFNumber.h"
#include "tests/document/SaveFixture.h"

namespace koyo {
namespace {

using test::AddMinimalDocument;
using test::Describe;
using test::PdfBuilder;
using test::ScratchDir;

TEST(UpdateTrailer, EntriesComeOverAsTheyWereAndTheResultPassesQpdf) {
  struct Case {
    const char* name;
    std::string trailer;  // entries beside Size and Root
    int freeHead;
    std::string expected;  // text the update's trailer must hold
  } cases[] = {
      {"a reference to a stream stays a reference", "/Extra 4 0 R", 0, "/Extra 4 0 R\n"},
      {"references inside values stay references", "/List [4 0 R << /In 4 0 R >>]", 0,
       "/List [4 0 R <<\n/In 4 0 R\n>>]"},
      {"a number beyond 32 bits", "/Big 77777777777777777", 0, "/Big 77777777777777777\n"},
      {"a real with many digits", "/Small 12.3456789", 0, "/Small 12.3456789\n"},
      {"a free-list head that names nothing", "", 6875, "/Size 7\n"},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PdfBuilder pdf;
    AddMinimalDocument(pdf);
    pdf.Object(4, 0, "<< /Length 5 >>\nstream\nhello\nendstream");
    pdf.Section("/Root 1 0 R " + c.trailer, 5, c.freeHead);
    std::string path = dir.Write("t.pdf", pdf.Text());
    CPDFDoc doc;
    ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
    // A new object, as a repair registers its replacement fonts.
    CPDFObjRef made;
    ASSERT_TRUE(doc.RegistObj(new CPDFNumber(1), nullptr, &made)) << Describe(doc.GetError());
    EXPECT_EQ(made.GetObjNum(), 5);
    ASSERT_TRUE(doc.Save(path.c_str(), true, false)) << Describe(doc.GetError());
    ASSERT_TRUE(doc.Flush()) << Describe(doc.GetError());
    doc.Close();
    std::string update = test::ReadAll(path).substr(pdf.Text().size());
    std::string trailer = update.substr(update.rfind("trailer"));
    trailer.erase(std::remove(trailer.begin(), trailer.end(), '\r'), trailer.end());
    EXPECT_NE(trailer.find(c.expected), std::string::npos) << trailer;
    KOYO_EXPECT_QPDF_ACCEPTS(path);
  }
}

TEST(UpdateTrailer, NameWithAStrayNumberSignKeepsItsBytes) {
  PdfBuilder pdf;
  AddMinimalDocument(pdf);
  pdf.Section("/Root 1 0 R /Mark /A#zz#4", 4);
  ScratchDir dir;
  std::string path = dir.Write("n.pdf", pdf.Text());
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    CPDFDoc doc;
    ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
    auto* mark = dynamic_cast<CPDFName*>(doc.GetTrailer()->GetDict().GetValue(nullptr, "Mark"));
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(*mark == "A#zz#4");
    ASSERT_TRUE(doc.Save(path.c_str(), true, false));
    ASSERT_TRUE(doc.Flush()) << Describe(doc.GetError());
  }
}

}  // namespace
}  // namespace koyo
