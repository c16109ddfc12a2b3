// What readers accept and so does the document: a catalog whose Type is wrong
// or missing, and references to free or missing objects, which read as null.
#include <gtest/gtest.h>

#include <string>

#include "koyo/document/CPDFDoc.h"
#include "koyo/structure/CPDFPage.h"
#include "tests/document/PdfFixture.h"

namespace koyo {
namespace {

using test::Describe;
using test::PdfBuilder;
using test::ScratchDir;

TEST(LenientReading, CatalogTypeAndReferencesToNothing) {
  struct Case {
    const char* name;
    std::string catalog;
    std::string page;
  } cases[] = {
      {"catalog without Type", "<< /Pages 2 0 R >>", "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>"},
      {"catalog with a wrong Type", "<< /Type /Catalogue /Pages 2 0 R >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>"},
      {"resources of a free object", "<< /Type /Catalog /Pages 2 0 R >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources 4 0 R >>"},
      {"box of a missing object", "<< /Type /Catalog /Pages 2 0 R >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /CropBox 40 0 R >>"},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PdfBuilder pdf;
    pdf.Object(1, 0, c.catalog);
    pdf.Object(2, 0, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Object(3, 0, c.page);
    pdf.Free(4, 1, 0);
    pdf.Section("/Root 1 0 R", 5, 4);
    std::string path = dir.Write("l.pdf", pdf.Text());
    CPDFDoc doc;
    ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
    EXPECT_EQ(doc.GetPageCount(), 1) << Describe(doc.GetError());
    CPDFPage* page = doc.GetPage(0);
    ASSERT_NE(page, nullptr) << Describe(doc.GetError());
    EXPECT_EQ(page->Get_Resources(), nullptr);
  }
}

}  // namespace
}  // namespace koyo
