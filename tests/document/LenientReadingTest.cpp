// What readers accept and so does the document: a catalog whose Type is wrong
// or missing, and references to free or missing objects, which read as null.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "koyo/document/CPDFDoc.h"
#include "koyo/document/CPDFTrailer.h"
#include "koyo/object/CPDFDict.h"
#include "koyo/object/CPDFObjRef.h"
#include "koyo/object/CPDFStream.h"
#include "koyo/object/CPDFString.h"
#include "koyo/structure/CPDFCatalog.h"
#include "koyo/structure/CPDFPage.h"
#include "koyo/structure/Navigation.h"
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

// An outline item's Next that reads as nothing ends the outline there, and a
// First that cannot be read gives the item no children, as readers read them;
// the catalog (so the document) reads. Found by fuzzing: the update of a
// recovered file whose outline named an unreadable object did not reopen,
// because the catalog failed to read.
TEST(LenientReading, OutlineEndsWhereAnItemDoesNotRead) {
  struct Case {
    const char* name;
    std::string links;  // the second item's Next or First
    std::string extra;  // object 7, when there is one
  } cases[] = {
      {"next names a free object", "/Next 4 0 R", ""},
      {"next names a missing object", "/Next 40 0 R", ""},
      {"next names an object that cannot be read", "/Next 7 0 R", "<< /Title (unterminated /Parent 5 0 R >>"},
      {"first names an object that cannot be read", "/First 7 0 R /Last 7 0 R /Count 1",
       "<< /Title (unterminated /Parent 8 0 R >>"},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PdfBuilder pdf;
    pdf.Object(1, 0, "<< /Type /Catalog /Pages 2 0 R /Outlines 5 0 R >>");
    pdf.Object(2, 0, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Object(3, 0, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
    pdf.Free(4, 1, 0);
    pdf.Object(5, 0, "<< /Type /Outlines /First 6 0 R /Last 8 0 R /Count 2 >>");
    pdf.Object(6, 0, "<< /Title (one) /Parent 5 0 R /Next 8 0 R >>");
    if (!c.extra.empty()) pdf.Object(7, 0, c.extra);
    pdf.Object(8, 0, "<< /Title (two) /Parent 5 0 R /Prev 6 0 R " + c.links + " >>");
    pdf.Section("/Root 1 0 R", 9, 4);
    std::string path = dir.Write("o.pdf", pdf.Text());
    CPDFDoc doc;
    ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
    EXPECT_NE(dynamic_cast<CPDFCatalog*>(doc.GetTrailer()->Get_Root()), nullptr);
    EXPECT_EQ(doc.GetPageCount(), 1) << Describe(doc.GetError());
    EXPECT_NE(dynamic_cast<CPDFOutlineItem*>(doc.GetObj(CPDFObjRef(8, 0))), nullptr);
  }
}

// A number tree that fails at a leaf after its node was made leaves that
// node as it was read: the failed try must not empty it (a later try, such as
// the one after a page tree mend, then read an empty tree and passed, so the
// document read differently from its update's strict reopen; found by fuzzing).
TEST(LenientReading, AStructureThatFailsKeepsWhatWasRead) {
  struct Case {
    const char* name;
    std::string entry;   // the catalog's entry naming object 4
    std::string node;    // object 4
    const char* kept;    // a key object 4 must still hold
  } cases[] = {
      {"page labels with an unreadable label", "/PageLabels 4 0 R", "<< /Nums [0 5 0 R] >>", "Nums"},
      {"page labels whose kid has an unreadable label", "/PageLabels 6 0 R", "<< /Nums [0 5 0 R] /Limits [0 0] >>",
       "Nums"},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PdfBuilder pdf;
    // Without its Type the catalog is taken as readers take it: one that
    // fails to read leaves the document open, with no page count.
    pdf.Object(1, 0, "<< /Pages 2 0 R " + c.entry + " >>");
    pdf.Object(2, 0, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Object(3, 0, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
    pdf.Object(4, 0, c.node);
    pdf.Object(5, 0, "<< /Title (unterminated /Parent 4 0 R >>");
    pdf.Object(6, 0, "<< /Kids [4 0 R] >>");
    pdf.Section("/Root 1 0 R", 7);
    std::string path = dir.Write("f.pdf", pdf.Text());
    for (bool recover : {false, true}) {
      CPDFDoc doc;
      doc.SetRecoverDamaged(recover);
      ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
      EXPECT_EQ(doc.GetPageCount(), -1) << "recover " << recover;
      auto* node = dynamic_cast<CPDFDict*>(doc.GetObj(CPDFObjRef(4, 0)));
      ASSERT_NE(node, nullptr);
      EXPECT_TRUE(node->HasKey(c.kept)) << "recover " << recover;
    }
  }
}

// A resource that leads back to the node naming it, or that node naming
// itself, is no resource of its kind; the tree around it still reads. Found
// by fuzzing: a page tree node whose inherited font was the catalog made
// every open of the file fail.
TEST(LenientReading, ResourcesThatLeadBackToTheirNode) {
  struct Case {
    const char* name;
    std::string pages;
    std::string page;
  } cases[] = {
      {"node's font is the catalog", "<< /Type /Pages /Kids [3 0 R] /Count 1 /Resources << /Font << /F1 1 0 R >> >> >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>"},
      {"node's font is the node", "<< /Type /Pages /Kids [3 0 R] /Count 1 /Resources << /Font << /F1 2 0 R >> >> >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>"},
      {"node's resources are the catalog", "<< /Type /Pages /Kids [3 0 R] /Count 1 /Resources 1 0 R >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>"},
      {"page's resources are the page", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources 3 0 R >>"},
      {"page's font is the page", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> >>"},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PdfBuilder pdf;
    pdf.Object(1, 0, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, 0, c.pages);
    pdf.Object(3, 0, c.page);
    pdf.Section("/Root 1 0 R", 4);
    std::string path = dir.Write("loop.pdf", pdf.Text());
    CPDFDoc doc;
    if (!doc.Open(nullptr, path.c_str(), nullptr)) {
      ADD_FAILURE() << "does not open: " << Describe(doc.GetError());
      continue;
    }
    EXPECT_EQ(doc.GetPageCount(), 1) << Describe(doc.GetError());
    EXPECT_NE(doc.GetPage(0), nullptr) << Describe(doc.GetError());
  }
}

}  // namespace
}  // namespace koyo

namespace koyo {
namespace {

// Files readers open although a writer left out "endobj" (read in either
// mode when what follows can only follow an object) or the header (read with
// recovery on).
TEST(LenientReading, MissingEndobjAndHeader) {
  const std::string tree =
      "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
      "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\n"  // no endobj
      // a stray endstream after a dictionary
      "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>\nendstream\nendobj\n"
      "4 0 obj\n<< /Length 8 >>\nstream\n0 0 m S\n\nendstream\n";  // no endobj
  struct Case {
    const char* name;
    std::string header;
    bool strictOpens;  // a strict reading opens the file
  } cases[] = {
      {"no endobj", "%PDF-1.4\n", true},
      {"no header", "%not a header\n", false},
      {"a header without a version", "%PDF-1.\n", false},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PdfBuilder pdf(c.header);
    for (int n = 1; n <= 4; ++n) {
      pdf.Use(n, 0, pdf.Offset() + static_cast<int64_t>(tree.find(std::to_string(n) + " 0 obj")));
    }
    pdf.Raw(tree);
    pdf.Section("/Root 1 0 R", 5);
    const std::string path = dir.Write("l.pdf", pdf.Text());
    {
      CPDFDoc strict;
      EXPECT_EQ(strict.Open(nullptr, path.c_str(), nullptr), c.strictOpens) << Describe(strict.GetError());
    }
    CPDFDoc doc;
    doc.SetRecoverDamaged(true);
    ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
    EXPECT_EQ(doc.GetPageCount(), 1) << Describe(doc.GetError());
    CPDFPage* page = doc.GetPage(0);
    ASSERT_NE(page, nullptr) << Describe(doc.GetError());
    auto* content = dynamic_cast<CPDFStream*>(doc.GetObj(CPDFObjRef(4, 0)));
    ASSERT_NE(content, nullptr) << Describe(doc.GetError());
    EXPECT_EQ(std::string(content->GetData(), static_cast<size_t>(content->GetSize())), "0 0 m S\n\n");
    ASSERT_TRUE(doc.Save(path.c_str(), true, false) && doc.Flush()) << Describe(doc.GetError());
  }
}

// A file whose tables read, with an object whose value ends early and junk
// after it before "endobj" (a dictionary closed too soon): readers take the
// value and drop the rest, and the update writes it readable, so the result
// reads strictly.
TEST(LenientReading, ObjectFollowedByJunkInAFileReadByItsTables) {
  const std::string objects =
      "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
      "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
      "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >> /Rotate 0 /Type /Page >>\nendobj\n";
  PdfBuilder pdf("%PDF-1.4\n");
  for (int n = 1; n <= 3; ++n) {
    pdf.Use(n, 0, pdf.Offset() + static_cast<int64_t>(objects.find(std::to_string(n) + " 0 obj")));
  }
  pdf.Raw(objects);
  pdf.Section("/Root 1 0 R", 4);
  ScratchDir dir;
  const std::string path = dir.Write("j.pdf", pdf.Text());
  {
    CPDFDoc strict;
    ASSERT_TRUE(strict.Open(nullptr, path.c_str(), nullptr)) << Describe(strict.GetError());
    EXPECT_EQ(strict.GetPage(0), nullptr);
    EXPECT_EQ(strict.GetError().Factor, "invalidtoken: /") << Describe(strict.GetError());
  }
  {
    CPDFDoc doc;
    doc.SetRecoverDamaged(true);
    ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
    ASSERT_NE(doc.GetPage(0), nullptr) << Describe(doc.GetError());
    ASSERT_TRUE(doc.Save(path.c_str(), true, false) && doc.Flush()) << Describe(doc.GetError());
  }
  CPDFDoc strict;
  ASSERT_TRUE(strict.Open(nullptr, path.c_str(), nullptr)) << Describe(strict.GetError());
  EXPECT_NE(strict.GetPage(0), nullptr) << Describe(strict.GetError());
}

// Object numbers deleted by an update and used again under a higher
// generation: a reference of the older generation reads what it read while
// the number was free (the older sections' object), whether the file came so
// or our own update reused the number. Before, the reference read the new
// object's header and failed, so a file whose catalog named a deleted object
// no longer opened once a repair had reused its number for the new Info.
TEST(LenientReading, NumbersDeletedAndUsedAgain) {
  PdfBuilder pdf("%PDF-1.4\n");
  pdf.Object(1, 0, "<< /Type /Catalog /Pages 2 0 R /Outlines 4 0 R /Old 5 0 R >>");
  pdf.Object(2, 0, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, 0, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
  pdf.Object(4, 0, "<< /Type /Outlines /Count 0 >>");
  pdf.Object(5, 0, "(old five)");
  const int64_t six = pdf.Object(6, 1, "(six, listed under generation 0)");
  pdf.Use(6, 0, six);
  const int64_t first = pdf.Section("/Root 1 0 R", 7);
  const int64_t newFive = pdf.Object(5, 1, "(new five)");
  // An update that deletes 4 and uses 5 again; its free list starts at 4.
  const int64_t update = pdf.Offset();
  char entries[128];
  std::snprintf(entries, sizeof entries, "0 1\n0000000004 65535 f\r\n4 2\n0000000000 00001 f\r\n%010lld 00001 n\r\n",
                static_cast<long long>(newFive));
  pdf.Raw("xref\n" + std::string(entries) + "trailer\n<< /Size 7 /Root 1 0 R /Prev " + std::to_string(first) +
          " >>\nstartxref\n" + std::to_string(update) + "\n%%EOF\n");
  ScratchDir dir;
  const std::string path = dir.Write("d.pdf", pdf.Text());
  auto text = [](CPDFDoc& doc, int num, int gen) {
    auto* s = dynamic_cast<CPDFString*>(doc.GetObj(CPDFObjRef(num, gen)));
    return s ? std::string(s->c_str()) : "(none: " + Describe(doc.GetError()) + ")";
  };
  {
    CPDFDoc doc;
    ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
    EXPECT_EQ(text(doc, 5, 0), "old five");
    EXPECT_EQ(text(doc, 5, 1), "new five");
    // A table with a wrong generation still finds the object its header names.
    EXPECT_EQ(text(doc, 6, 1), "six, listed under generation 0");
    // A new object takes the freed number 4 under generation 1.
    CPDFObjRef made;
    ASSERT_TRUE(doc.RegistObj(new CPDFString("new four"), nullptr, &made)) << Describe(doc.GetError());
    EXPECT_EQ(made, CPDFObjRef(4, 1));
    ASSERT_TRUE(doc.Save(path.c_str(), true, false) && doc.Flush()) << Describe(doc.GetError());
  }
  CPDFDoc again;
  ASSERT_TRUE(again.Open(nullptr, path.c_str(), nullptr)) << Describe(again.GetError());
  EXPECT_EQ(text(again, 4, 1), "new four");
  auto* outlines = dynamic_cast<CPDFDict*>(again.GetObj(CPDFObjRef(4, 0)));
  ASSERT_NE(outlines, nullptr) << Describe(again.GetError());
  EXPECT_TRUE(outlines->HasKey("Count"));
  EXPECT_EQ(text(again, 5, 0), "old five");
  ASSERT_NE(again.GetPage(0), nullptr) << Describe(again.GetError());
}

TEST(LenientReading, AFileWithNoHeaderAndNoObjectsIsNoPdfFile) {
  ScratchDir dir;
  const std::string path = dir.Write("n.pdf", "just some text\nwith no objects at all\n");
  CPDFDoc doc;
  doc.SetRecoverDamaged(true);
  ASSERT_FALSE(doc.Open(nullptr, path.c_str(), nullptr));
  EXPECT_EQ(doc.GetError().Module, "CPDFHeader") << Describe(doc.GetError());
}

}  // namespace
}  // namespace koyo
