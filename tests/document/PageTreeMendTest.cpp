// Page trees that strict page access cannot walk and readers mend: the
// document mends them when recovery is on, and the update writes the mended
// tree, so the result reads strictly.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "koyo/document/CPDFDoc.h"
#include "tests/document/PdfFixture.h"
#include "tests/document/SaveFixture.h"

namespace koyo {
namespace {

using test::Describe;
using test::PdfBuilder;
using test::ScratchDir;

const char kBox[] = " /MediaBox [0 0 612 792] ";

TEST(PageTreeMend, TreesReadersMendReadAndAreWrittenMended) {
  struct Case {
    const char* name;
    std::string pages;  // objects 2 to 5; object 1 is the catalog naming 2
    int count;
  } cases[] = {
      {"no Type anywhere",
       "2 0 obj << /Kids [3 0 R 4 0 R] /Count 2 >> endobj 3 0 obj << /Parent 2 0 R" + std::string(kBox) +
           ">> endobj 4 0 obj << /Kids [5 0 R] /Count 1 /Parent 2 0 R >> endobj 5 0 obj << /Parent 4 0 R" + kBox +
           ">> endobj",
       2},
      {"Pages names a page of the tree",
       "2 0 obj << /Type /Page /Parent 3 0 R" + std::string(kBox) +
           ">> endobj 3 0 obj << /Type /Pages /Kids [2 0 R 4 0 R] /Count 2 >> endobj 4 0 obj << /Type /Page "
           "/Parent 3 0 R" + kBox + ">> endobj",
       2},
      {"Pages names a page of no tree", "2 0 obj << /Type /Page" + std::string(kBox) + ">> endobj", 1},
      {"pages written inside Kids",
       "2 0 obj << /Type /Pages /Kids [<< /Type /Page /Parent 2 0 R" + std::string(kBox) +
           ">> << /Type /Page" + kBox + ">> 3 0 R] /Count 3 >> endobj 3 0 obj << /Type /Page /Parent 2 0 R" + kBox +
           ">> endobj",
       3},
      {"a node written inside Kids",
       "2 0 obj << /Type /Pages /Kids [<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>] /Count 2 >> endobj "
       "3 0 obj << /Type /Page" + std::string(kBox) + ">> endobj 4 0 obj << /Type /Page" + kBox + ">> endobj",
       2},
      {"Pages names a missing object",
       "3 0 obj << /Type /Page /Parent 2 0 R" + std::string(kBox) + ">> endobj 4 0 obj << /Type /Font >> endobj "
       "5 0 obj << /Type /Page" + kBox + ">> endobj",
       2},
      {"a Count beyond the number of objects",
       "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 9999999999 >> endobj 3 0 obj << /Type /Page /Parent 2 0 R" +
           std::string(kBox) + ">> endobj",
       1},
      {"a negative Count",
       "2 0 obj << /Type /Pages /Kids [3 0 R 4 0 R] /Count -5 >> endobj 3 0 obj << /Type /Page /Parent 2 0 R" +
           std::string(kBox) + ">> endobj 4 0 obj << /Type /Page /Parent 2 0 R" + kBox + ">> endobj",
       2},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PdfBuilder pdf;
    const int64_t at = pdf.Offset();
    pdf.Raw("1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n");
    pdf.Use(1, 0, at);
    for (int n = 2; n <= 5; ++n) {
      const size_t found = c.pages.find(std::to_string(n) + " 0 obj");
      if (found == std::string::npos) continue;
      pdf.Use(n, 0, pdf.Offset() + static_cast<int64_t>(found));
    }
    pdf.Raw(c.pages + "\n");
    pdf.Section("/Root 1 0 R", 6);
    const std::string path = dir.Write("tree.pdf", pdf.Text());
    {
      CPDFDoc strict;
      ASSERT_TRUE(strict.Open(nullptr, path.c_str(), nullptr)) << Describe(strict.GetError());
      const int32_t n = strict.GetPageCount();
      bool allPages = n == c.count;
      for (int32_t i = 0; allPages && i < n; ++i) allPages = strict.GetPage(i) != nullptr;
      EXPECT_FALSE(allPages) << "strict page access must fail on this tree";
    }
    CPDFDoc doc;
    doc.SetRecoverDamaged(true);
    ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
    // Count first and pages after, as the repair does; and pages first.
    ASSERT_EQ(doc.GetPageCount(), c.count) << Describe(doc.GetError());
    for (int32_t i = 0; i < c.count; ++i) EXPECT_NE(doc.GetPage(i), nullptr) << i << Describe(doc.GetError());
    ASSERT_TRUE(doc.Save(path.c_str(), true, false) && doc.Flush()) << Describe(doc.GetError());
    doc.Close();

    CPDFDoc again;
    ASSERT_TRUE(again.Open(nullptr, path.c_str(), nullptr)) << Describe(again.GetError());
    ASSERT_EQ(again.GetPageCount(), c.count) << Describe(again.GetError());
    for (int32_t i = 0; i < c.count; ++i) EXPECT_NE(again.GetPage(i), nullptr) << i << Describe(again.GetError());
    KOYO_EXPECT_QPDF_ACCEPTS(path);
  }
}

// A Pages entry naming neither a node nor a page, in a file whose objects
// all read and none is a page, is a document of no pages, as readers show
// it; a tree that loops, or no tree where an object cannot be read, stays
// unreadable.
TEST(PageTreeMend, TreesOfNoPagesAndLoops) {
  struct Case {
    const char* name;
    std::string pages;
    int32_t count;  // -1: page access fails
  } cases[] = {
      {"Pages names an action", "2 0 obj << /S /JavaScript /JS (x) >> endobj", 0},
      {"Kids is no array", "2 0 obj << /Type /Pages /Kids 7 /Count 1 >> endobj", 0},
      {"Kids loop back", "2 0 obj << /Type /Pages /Kids [2 0 R] /Count 1 >> endobj", -1},
      {"Pages names an object that cannot be read", "2 0 obj << /Type /Page /MediaBox [0 0L2 3; endobj", -1},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PdfBuilder pdf;
    pdf.Object(1, 0, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Use(2, 0, pdf.Offset());
    pdf.Raw(c.pages + "\n");
    pdf.Section("/Root 1 0 R", 3);
    const std::string path = dir.Write("tree.pdf", pdf.Text());
    CPDFDoc doc;
    doc.SetRecoverDamaged(true);
    ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
    const int32_t n = doc.GetPageCount();
    if (c.count >= 0) {
      EXPECT_EQ(n, c.count) << Describe(doc.GetError());
      EXPECT_EQ(doc.GetPage(0), nullptr);
      continue;
    }
    if (n >= 0) {
      EXPECT_EQ(doc.GetPage(0), nullptr);
    }
    EXPECT_FALSE(doc.GetError().IsEmpty());
  }
}

// A mend whose tree still cannot be typed (the root node's resources name a
// font that cannot be read) leaves the tree as the file has it: written with
// the Count the mend gave it, the node would be typed at the next open, whose
// failure would end that open.
TEST(PageTreeMend, ATreeThatStaysUntypedIsNotWritten) {
  PdfBuilder pdf;
  pdf.Object(1, 0, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, 0, "<< /Type /Pages /Kids [3 0 R] /Resources << /Font << /F1 4 0 R >> >> >>");
  pdf.Object(3, 0, "<< /Type /Page /Parent 2 0 R" + std::string(kBox) + ">>");
  pdf.Object(4, 0, "<< /Type /Font /BaseFont R] >>");
  pdf.Section("/Root 1 0 R", 5);
  ScratchDir dir;
  const std::string path = dir.Write("tree.pdf", pdf.Text());
  const std::string input = pdf.Text();
  for (bool recover : {false, true}) {
    SCOPED_TRACE(recover ? "saved update reopened with recovery" : "saved update reopened strictly");
    dir.Write("tree.pdf", input);
    {
      CPDFDoc doc;
      doc.SetRecoverDamaged(true);
      ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
      EXPECT_EQ(doc.GetPageCount(), -1);
      EXPECT_FALSE(doc.GetError().IsEmpty());
      ASSERT_TRUE(doc.Save(path.c_str(), true, false) && doc.Flush()) << Describe(doc.GetError());
    }
    CPDFDoc again;
    again.SetRecoverDamaged(recover);
    ASSERT_TRUE(again.Open(nullptr, path.c_str(), nullptr)) << Describe(again.GetError());
    EXPECT_EQ(again.GetPageCount(), -1);
  }
}

// A mend that fails leaves the document as it found it: the entries it
// changed get their former values back and the node it made is deleted, so
// that nothing of it reaches an update (an object changed later for another
// reason, or a node nothing refers to). The root node has no Count, which the
// mend adds, and resources naming a font that cannot be read, on which the
// typing of the mended tree fails.
TEST(PageTreeMend, AFailedMendIsPutBack) {
  const std::string node = "<< /Type /Pages /Kids [3 0 R] /Resources << /Font << /F1 4 0 R >> >> >>";
  struct Case {
    const char* name;
    std::string catalog;
    bool nodeInCatalog;  // the node is written inside the catalog: the mend moves it into an object
  } cases[] = {
      {"node of its own", "<< /Type /Catalog /Pages 2 0 R >>", false},
      {"node inside the catalog", "<< /Type /Catalog /Pages " + node + " >>", true},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PdfBuilder pdf;
    pdf.Object(1, 0, c.catalog);
    pdf.Object(2, 0, node);
    pdf.Object(3, 0, "<< /Type /Page /Parent 2 0 R" + std::string(kBox) + ">>");
    pdf.Object(4, 0, "<< /Type /Font /BaseFont R] >>");
    pdf.Section("/Root 1 0 R", 5);
    const std::string path = dir.Write("tree.pdf", pdf.Text());
    CPDFDoc doc;
    doc.SetRecoverDamaged(true);
    ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
    const int32_t numbers = doc.GetXRef()->Count();
    EXPECT_EQ(doc.GetPageCount(), -1);
    auto* catalog = dynamic_cast<CPDFDict*>(doc.GetObj(CPDFObjRef(1, 0)));
    ASSERT_NE(catalog, nullptr);
    auto pages = catalog->FindKey("Pages");
    ASSERT_NE(pages, catalog->end());
    EXPECT_EQ(pages->value->IsReference(), !c.nodeInCatalog);
    auto* root = dynamic_cast<CPDFDict*>(catalog->GetValue(&doc, "Pages"));
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->HasKey("Count")) << "the Count the mend gave the node is taken back";
    for (int32_t n = std::max(numbers, 5); n <= doc.GetXRef()->Count(); ++n) {
      EXPECT_EQ(doc.GetObj(CPDFObjRef(n, 0)), nullptr) << "object " << n << " made by the mend";
    }
    ASSERT_TRUE(doc.Save(path.c_str(), true, false) && doc.Flush()) << Describe(doc.GetError());
    doc.Close();
    CPDFDoc again;
    ASSERT_TRUE(again.Open(nullptr, path.c_str(), nullptr)) << Describe(again.GetError());
    EXPECT_EQ(again.GetPageCount(), -1);
  }
}

}  // namespace
}  // namespace koyo
