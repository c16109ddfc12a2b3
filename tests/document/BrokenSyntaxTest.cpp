// Files whose syntax is broken the way fuzzed and hand-edited files are, and
// which readers still open with their page: a NUL byte for white space, a
// value where a dictionary key must be, an array whose brackets were lost, a
// stream whose end keyword was lost running over the objects after it, and
// an object followed by the rest of a dictionary it closed too early (such an
// object is written anew by the update, so that the update reads strictly).
// Each opens with recovery on, and the update saved reads strictly (given a
// header).
#include <gtest/gtest.h>

#include <string>

#include "koyo/document/CPDFDoc.h"
#include "tests/document/PdfFixture.h"

namespace koyo {
namespace {

using test::Describe;
using test::PdfBuilder;
using test::ScratchDir;

// A file of the objects given, with a table that lists them.
std::string WithTable(const std::string& catalog, const std::string& pages, const std::string& page) {
  PdfBuilder pdf("%PDF-1.4\n");
  pdf.Object(1, 0, catalog);
  pdf.Object(2, 0, pages);
  pdf.Object(3, 0, page);
  pdf.Section("/Root 1 0 R", 4);
  return pdf.Text();
}

// No header and no usable table: a cross-reference stream without Length
// comes first, and as its end keyword is lost its body runs on to the next
// stream's, over the catalog (untyped, a reference where a key must be) and
// the page (closed early, the rest of its dictionary after it). The page
// tree node lies in an object stream; the cross-reference stream at the end
// names the catalog.
std::string StreamOverTheCatalog() {
  const std::string members = "11 0 << /Type /Pages /Kids [15 0 R] /Count 1 >>";
  return std::string(40, ' ') +
         "5 0 obj <</Type/XRef/W[1 2 1]/Size 6/Root 14 0 R>>stream\r\n\x01\x02\x03 binary" + std::string(30, ' ') +
         "14 0 obj << 2 0 R /Pages 11 0 R >>" + std::string(8, ' ') +
         "15 0 obj << R/MediaBox [0 0 612 792]>>/Rotate 0/Type/Page>>\rendobj\r"
         "16 0 obj\r<</Length 10>>stream\r\n0123456789\r\nendstream\rendobj\r"
         "8 0 obj\r<</Type/ObjStm/N 1/First 5/Length " +
         std::to_string(members.size()) + ">>stream\r\n" + members +
         "\r\nendstream\rendobj\r"
         "6 0 obj\r<</Type/XRef/W[1 2 1]/Size 17/Root 14 0 R/Length 4>>stream\r\n\x01\x01\x05\x01\r\nendstream\rendobj\r"
         "startxref\r116\r%%EOF\r";
}

TEST(BrokenSyntax, ReadersOpenTheseFilesAndSoDoesTheDocument) {
  const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>";
  const std::string nul(1, '\0');
  struct Case {
    const char* name;
    std::string bytes;
    bool strictOpens;  // the file opens without a search
  } cases[] = {
      {"a stray reference where a key must be",
       WithTable("<< /X 1 0 R 0 R /Pages 2 0 R /Type /Catalog >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", page),
       true},
      {"NUL for white space, Kids without its opening bracket",
       WithTable("<< /Type /Catalog /Pages 2 0 R >>", "<</Type /Pages\n/Kids " + nul + "3" + nul + "0 R]\n/Count 1>>",
                 page),
       true},
      {"a page whose box lost its closing bracket",
       WithTable("<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                 "<< /Tzpe /Page /Parent 2 0 R /MediaBox [0 0 612 792\n/Resources << /ProcSet [/PDF] >> >>"),
       true},
      {"a stream running over the catalog", StreamOverTheCatalog(), false},
      {"a page tree node closed early, no table",
       "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
       "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> /Rotate 90 >> endobj\n" +
           ("3 0 obj " + page + " endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n"),
       false},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write("broken.pdf", c.bytes);
    {
      CPDFDoc strict;
      EXPECT_EQ(strict.Open(nullptr, path.c_str(), nullptr), c.strictOpens) << Describe(strict.GetError());
    }
    CPDFDoc doc;
    doc.SetRecoverDamaged(true);
    ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
    EXPECT_EQ(doc.IsRecovered(), !c.strictOpens);
    ASSERT_EQ(doc.GetPageCount(), 1) << Describe(doc.GetError());
    ASSERT_NE(doc.GetPage(0), nullptr) << Describe(doc.GetError());
    ASSERT_TRUE(doc.Save(path.c_str(), true, false) && doc.Flush()) << Describe(doc.GetError());
    doc.Close();

    // A file without a header stays without one: only that needs the search
    // again.
    CPDFDoc again;
    const bool headerless = c.bytes.compare(0, 5, "%PDF-") != 0;
    again.SetRecoverDamaged(headerless);
    ASSERT_TRUE(again.Open(nullptr, path.c_str(), nullptr)) << Describe(again.GetError());
    EXPECT_EQ(again.GetPageCount(), 1) << Describe(again.GetError());
    EXPECT_NE(again.GetPage(0), nullptr) << Describe(again.GetError());
  }
}

}  // namespace
}  // namespace koyo
