// Damaged files: read by the objects found in them when recovery is on, and
// saved with an update that lists every object, so that the result reads
// strictly; files with nothing to recover are refused with the reason.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "koyo/document/CPDFDoc.h"
#include "tests/document/SaveFixture.h"

namespace koyo {
namespace {

using test::AddMinimalDocument;
using test::Describe;
using test::PdfBuilder;
using test::ScratchDir;

// A two-page document in one section; every damage below is made to it.
std::string TwoPages() {
  PdfBuilder pdf;
  pdf.Object(1, 0, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, 0, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>");
  pdf.Object(3, 0, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
  pdf.Object(4, 0, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R >>");
  pdf.Object(5, 0, "<< /Length 30 >>\nstream\n9 0 obj << /Type /Catalog >>\nendstream");
  pdf.Section("/Root 1 0 R", 6);
  return pdf.Text();
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::string CutAt(const std::string& text, const std::string& marker) { return text.substr(0, text.find(marker)); }

// text with every cross-reference table broken, written to dir under name.
std::string WithTablesLost(const ScratchDir& dir, const char* name, std::string text) {
  for (size_t at = text.find("xref\n"); at != std::string::npos; at = text.find("xref\n", at + 1)) text[at] = 'X';
  return dir.Write(name, text);
}

TEST(Recovery, DamagedFilesOpenAndTheirUpdateReadsStrictly) {
  const std::string good = TwoPages();
  const std::string xref = "xref\n";
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"wrong startxref", Replace(good, "startxref\n" + std::to_string(good.find(xref)), "startxref\n17")},
      {"no startxref", CutAt(good, "startxref")},
      {"table cut short", CutAt(good, "0000000") + "00000"},
      {"no end marker", CutAt(good, "%%EOF")},
      {"offsets shifted", Replace(good, "\n1 0 obj", "\n\n\n\n1 0 obj")},
      {"trailer without catalog", Replace(good, "/Root 1 0 R", "")},
      {"trailer unreadable", Replace(good, "trailer\n<<", "trailer 3 <<")},
      {"garbage at the end", good + std::string(400, 'x')},
      {"catalog inside the trailer, no table",
       Replace(Replace(good, "/Root 1 0 R", "/Root << /Pages 2 0 R >>"), "xref\n0 1", "xraf\n0 1")},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir.Write("damaged.pdf", c.bytes);
    {
      CPDFDoc strict;
      ASSERT_FALSE(strict.Open(nullptr, path.c_str(), nullptr)) << "the damage must stop a strict reading";
    }
    CPDFDoc doc;
    doc.SetRecoverDamaged(true);
    ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
    EXPECT_TRUE(doc.IsRecovered());
    EXPECT_EQ(doc.GetPageCount(), 2) << Describe(doc.GetError());
    // The text inside the content stream is not taken for an object.
    EXPECT_EQ(doc.GetObj(CPDFObjRef(9, 0)), nullptr);
    ASSERT_TRUE(doc.Save(path.c_str(), true, false)) << Describe(doc.GetError());
    ASSERT_TRUE(doc.Flush()) << Describe(doc.GetError());
    doc.Close();

    std::string saved = test::ReadAll(path);
    EXPECT_EQ(saved.compare(0, c.bytes.size(), c.bytes), 0) << "the original bytes stay in front";
    CPDFDoc again;
    ASSERT_TRUE(again.Open(nullptr, path.c_str(), nullptr)) << Describe(again.GetError());
    EXPECT_FALSE(again.IsRecovered());
    EXPECT_EQ(again.GetPageCount(), 2);
    ASSERT_NE(again.GetPage(1), nullptr) << Describe(again.GetError());
    // The update names no older section: those cannot be read.
    EXPECT_EQ(again.GetTrailers().size(), 2u);
  }
}

// Sections that read but whose entry for one object is wrong: the object is
// looked for when it is loaded, and the update lists it where it was found.
TEST(Recovery, AnObjectAwayFromItsOffsetIsFoundWhenLoaded) {
  // The content stream's Length made exact, so that only the damage is checked.
  const std::string good = Replace(TwoPages(), "/Length 30", "/Length 28");
  const int64_t page = static_cast<int64_t>(good.find("4 0 obj"));
  const std::string entry = PdfBuilder::Field(page, 10) + " 00000 n";
  auto pointing = [&](int64_t offset) { return Replace(good, entry, PdfBuilder::Field(offset, 10) + " 00000 n"); };
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"beyond the end", pointing(9999999999)},
      {"inside the object", pointing(page + 9)},
      {"at another object", pointing(static_cast<int64_t>(good.find("5 0 obj")))},
      {"before the header", pointing(0)},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir.Write("damaged.pdf", c.bytes);
    {
      CPDFDoc strict;
      ASSERT_TRUE(strict.Open(nullptr, path.c_str(), nullptr)) << Describe(strict.GetError());
      EXPECT_EQ(strict.GetPage(1), nullptr);
      EXPECT_EQ(strict.GetError().Module, "CPDFDoc");
      EXPECT_EQ(strict.RelocatedCount(), 0u);
    }
    CPDFDoc doc;
    doc.SetRecoverDamaged(true);
    ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
    EXPECT_FALSE(doc.IsRecovered()) << "the sections were read";
    EXPECT_NE(doc.GetPage(0), nullptr) << Describe(doc.GetError());
    ASSERT_NE(doc.GetPage(1), nullptr) << Describe(doc.GetError());
    EXPECT_TRUE(doc.GetError().IsEmpty()) << Describe(doc.GetError());
    EXPECT_EQ(doc.RelocatedCount(), 1u);
    ASSERT_TRUE(doc.Save(path.c_str(), true, false) && doc.Flush()) << Describe(doc.GetError());
    doc.Close();

    const std::string saved = test::ReadAll(path);
    EXPECT_EQ(saved.compare(0, c.bytes.size(), c.bytes), 0) << "the original bytes stay in front";
    const test::WrittenSection update = test::ReadSection(saved, test::LastStartXRef(saved));
    ASSERT_TRUE(update.ok) << update.error;
    ASSERT_TRUE(update.entries.count(4));
    EXPECT_EQ(update.entries.at(4).offset, page);
    CPDFDoc again;
    ASSERT_TRUE(again.Open(nullptr, path.c_str(), nullptr)) << Describe(again.GetError());
    ASSERT_NE(again.GetPage(1), nullptr) << Describe(again.GetError());
    KOYO_EXPECT_QPDF_ACCEPTS(path);
  }
}

// Bytes in front of the header, as readers accept them: every offset counts
// from the header, and so do the offsets of the update appended.
TEST(Recovery, BytesBeforeTheHeaderShiftEveryOffset) {
  const std::string good = Replace(TwoPages(), "/Length 30", "/Length 28");
  struct Case {
    const char* name;
    std::string junk;
    bool opens;
  } cases[] = {
      {"a line", "Content-Type: application/pdf\r\n\r\n", true},
      {"1000 bytes", std::string(999, 'x') + "\n", true},
      {"1023 bytes", std::string(1022, 'x') + "\n", true},
      {"1024 bytes", std::string(1023, 'x') + "\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string bytes = c.junk + good;
    const std::string path = dir.Write("junk.pdf", bytes);
    CPDFDoc doc;
    if (!c.opens) {
      ASSERT_FALSE(doc.Open(nullptr, path.c_str(), nullptr));
      EXPECT_EQ(doc.GetError().Module, "CPDFHeader");
      continue;
    }
    ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
    EXPECT_EQ(doc.HeaderOffset(), static_cast<int64_t>(c.junk.size()));
    EXPECT_FALSE(doc.IsRecovered());
    EXPECT_EQ(doc.GetPageCount(), 2);
    ASSERT_NE(doc.GetPage(1), nullptr) << Describe(doc.GetError());
    ASSERT_TRUE(doc.UpdateObj(CPDFObjRef(4, 0))) << Describe(doc.GetError());
    ASSERT_TRUE(doc.Save(path.c_str(), true, false) && doc.Flush()) << Describe(doc.GetError());
    // Read again by the same document after the update.
    ASSERT_NE(doc.GetObj(CPDFObjRef(5, 0)), nullptr) << Describe(doc.GetError());
    const std::string copy = dir.Path("whole.pdf");
    ASSERT_TRUE(doc.Save(copy.c_str(), false, false) && doc.Flush()) << Describe(doc.GetError());
    doc.Close();

    const std::string saved = test::ReadAll(path);
    EXPECT_EQ(saved.compare(0, bytes.size(), bytes), 0) << "the original bytes stay in front";
    const test::WrittenSection update = test::ReadSection(saved.substr(c.junk.size()), test::LastStartXRef(saved));
    ASSERT_TRUE(update.ok) << update.error;
    ASSERT_TRUE(update.entries.count(4));
    EXPECT_TRUE(test::ObjectAt(saved.substr(c.junk.size()), update.entries.at(4).offset, 4, 0));
    EXPECT_EQ(test::ReadAll(copy).rfind("%PDF-", 0), 0u) << "a complete file starts with its header";
    for (const std::string& file : {path, copy}) {
      CPDFDoc again;
      ASSERT_TRUE(again.Open(nullptr, file.c_str(), nullptr)) << Describe(again.GetError());
      ASSERT_NE(again.GetPage(1), nullptr) << Describe(again.GetError());
      KOYO_EXPECT_QPDF_ACCEPTS(file);
    }
  }
}

TEST(Recovery, FilesWithNothingToRecoverAreRefusedWithTheReason) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"no objects", "%PDF-1.4\nnothing here\n%%EOF\n", "not recoverable: no objects found"},
      {"no catalog", "%PDF-1.4\n1 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n%%EOF\n",
       "not recoverable: no document catalog found"},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir.Write("hopeless.pdf", c.bytes);
    CPDFDoc doc;
    doc.SetRecoverDamaged(true);
    ASSERT_FALSE(doc.Open(nullptr, path.c_str(), nullptr));
    EXPECT_NE(doc.GetError().Factor.find(c.reason), std::string::npos) << Describe(doc.GetError());
    EXPECT_TRUE(doc.GetTrailers().empty());
  }
}

TEST(Recovery, TheNewestCopyOfAnObjectWinsAndTheOutputPassesQpdf) {
  // Two updates whose tables are both lost: the later copy of the page tree
  // (three kids) is the one read.
  PdfBuilder pdf;
  AddMinimalDocument(pdf);
  pdf.Section("/Root 1 0 R", 4);
  pdf.Object(4, 0, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>");
  pdf.Object(2, 0, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>");
  pdf.Section("/Root 1 0 R", 5);
  ScratchDir dir;
  std::string path = WithTablesLost(dir, "lost.pdf", pdf.Text());
  CPDFDoc doc;
  doc.SetRecoverDamaged(true);
  ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
  EXPECT_EQ(doc.GetPageCount(), 2);
  ASSERT_TRUE(doc.Save(path.c_str(), true, false));
  ASSERT_TRUE(doc.Flush()) << Describe(doc.GetError());
  doc.Close();
  KOYO_EXPECT_QPDF_ACCEPTS(path);
}

// A reference to an object the search did not find, above every number it
// found: a new object is numbered above it (and above no absurd number), so
// the reference keeps naming nothing. Before, the update's new Info took the
// number, the catalog's Pages then named it, and the strict reopen realized
// the catalog's other entries and failed on an unreadable one.
TEST(Recovery, NewObjectsAreNumberedAboveEveryNumberNamed) {
  struct Case {
    const char* name;
    const char* extra;  // another entry of the catalog
    int32_t infoNumber;
  } cases[] = {
      {"Pages names a missing 6", "", 7},
      {"a reference beyond the format's largest number is not followed", "/Far 9999999 0 R", 7},
      {"a larger missing number named elsewhere", "/Other 40 0 R", 41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = std::string("%PDF-1.4\n") +
                             "1 0 obj\n<< /Type /Catalog /Pages 6 0 R /Outlines 2 0 R " + c.extra + " >>\nendobj\n"
                             "2 0 obj\n<< /Type /Outlines /First 3 0 R /Last 3 0 R /Count 1 >>\nendobj\n"
                             "3 0 obj\n<< /Title (one) /Parent 2 0 R /A 5 0 R >>\nendobj\n"
                             "5 0 obj\n\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n";
    ScratchDir dir;
    const std::string path = dir.Write("named.pdf", text);
    {
      CPDFDoc doc;
      doc.SetRecoverDamaged(true);
      ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
      ASSERT_TRUE(doc.Save(path.c_str(), true, false) && doc.Flush()) << Describe(doc.GetError());
    }
    CPDFDoc again;
    ASSERT_TRUE(again.Open(nullptr, path.c_str(), nullptr)) << Describe(again.GetError());
    CPDFObjRef info;
    ASSERT_NE(again.GetTrailer()->Get_Info(&info), nullptr) << Describe(again.GetError());
    EXPECT_EQ(info.GetObjNum(), c.infoNumber);
    EXPECT_EQ(again.GetObj(CPDFObjRef(6, 0)), nullptr);
  }
}

// Kids beyond every object found (missing, so null) count as the file says
// while the count stays within the numbers named; the update's table must
// cover those numbers too, or the file read by its tables counts fewer
// objects than pages and the count no longer reads (found by fuzzing).
TEST(Recovery, TheUpdateTableCoversEveryNumberNamed) {
  const std::string text = std::string("%PDF-1.4\n") +
                           "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
                           "2 0 obj\n<< /Type /Pages /Kids [3 0 R 30 0 R 31 0 R 32 0 R 33 0 R] /Count 5 >>\nendobj\n"
                           "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>\nendobj\n"
                           "4 0 obj\n<< /Producer (p) >>\nendobj\ntrailer\n<< /Root 1 0 R /Info 4 0 R >>\n%%EOF\n";
  ScratchDir dir;
  const std::string path = dir.Write("beyond.pdf", text);
  int32_t pages = -1;
  {
    CPDFDoc doc;
    doc.SetRecoverDamaged(true);
    ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
    pages = doc.GetPageCount();
    ASSERT_EQ(pages, 5) << Describe(doc.GetError());
    ASSERT_TRUE(doc.Save(path.c_str(), true, false) && doc.Flush()) << Describe(doc.GetError());
  }
  CPDFDoc again;
  ASSERT_TRUE(again.Open(nullptr, path.c_str(), nullptr)) << Describe(again.GetError());
  EXPECT_EQ(again.GetPageCount(), pages) << Describe(again.GetError());
  EXPECT_GE(again.GetXRef()->Count(), 33);
}

// A catalog whose page tree must be mended is read after the mend, and Info
// after it, as every later open reads them: Info read first took the outline
// (here the same object) as its own, the catalog after the mend passed over
// it, and the update of a document that counted its pages did not reopen,
// because there the outline was read and failed (found by fuzzing).
TEST(Recovery, TheCatalogIsReadBeforeInfoAsItsUpdateReadsIt) {
  struct Case {
    const char* name;
    const char* secondItem;  // object 8, the outline's last item
    int32_t pages;           // what the recovered document counts
  } cases[] = {
      {"an outline that reads", "<< /Title (two) /Parent 5 0 R /Prev 6 0 R >>", 1},
      {"an outline that loops", "<< /Title (two) /Parent 5 0 R /Prev 6 0 R /Next 6 0 R >>", -1},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PdfBuilder pdf;
    // The catalog's page tree is missing: the mend finds the page.
    pdf.Object(1, 0, "<< /Type /Catalog /Pages 9 0 R /Outlines 5 0 R >>");
    pdf.Object(3, 0, "<< /Type /Page /MediaBox [0 0 612 792] >>");
    pdf.Object(5, 0, "<< /Type /Outlines /First 6 0 R /Last 8 0 R /Count 2 >>");
    pdf.Object(6, 0, "<< /Title (one) /Parent 5 0 R /Next 8 0 R >>");
    pdf.Object(8, 0, c.secondItem);
    pdf.Section("/Root 1 0 R /Info 5 0 R", 10);
    const std::string path = dir.Write("info-outline.pdf", pdf.Text());
    {
      CPDFDoc doc;
      doc.SetRecoverDamaged(true);
      ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
      ASSERT_EQ(doc.GetPageCount(), c.pages) << Describe(doc.GetError());
      if (c.pages < 0) continue;
      ASSERT_TRUE(doc.Save(path.c_str(), true, false) && doc.Flush()) << Describe(doc.GetError());
    }
    CPDFDoc again;
    ASSERT_TRUE(again.Open(nullptr, path.c_str(), nullptr)) << Describe(again.GetError());
    EXPECT_EQ(again.GetPageCount(), c.pages) << Describe(again.GetError());
  }
}

TEST(Recovery, AStreamWithoutItsEndHidesNoLaterObject) {
  // The first section's last stream lost its end keyword; the update after
  // it (tables lost too) gives the tree a second page, and is still found.
  PdfBuilder pdf;
  AddMinimalDocument(pdf);
  pdf.Raw("5 0 obj\n<< /Length 40 >>\nstream\nBT /F1 12 Tf (cut) Tj\n");
  pdf.Section("/Root 1 0 R", 6);
  pdf.Object(4, 0, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>");
  pdf.Object(2, 0, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>");
  pdf.Section("/Root 1 0 R", 6);
  ScratchDir dir;
  std::string path = WithTablesLost(dir, "cut.pdf", pdf.Text());
  CPDFDoc doc;
  doc.SetRecoverDamaged(true);
  ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
  EXPECT_EQ(doc.GetPageCount(), 2) << Describe(doc.GetError());
  EXPECT_NE(doc.GetPage(1), nullptr) << Describe(doc.GetError());
}

// A file without a header is read with recovery on, and its update must
// read again: by the table the update appends, not by a second search, which
// a string holding "1 0 obj" in an object the update writes would mislead
// (the copy written last of a number wins).
TEST(Recovery, AFileWithoutHeaderReopensByItsUpdateTable) {
  PdfBuilder pdf("");
  pdf.Object(4, 0, "<< /Title (copied from 1 0 obj) >>");
  AddMinimalDocument(pdf);
  pdf.Section("/Root 1 0 R /Info 4 0 R", 5);
  ScratchDir dir;
  struct Case {
    const char* name;
    std::string path;
    bool recovered;  // read by the search at the first open
  } cases[] = {
      {"tables lost", WithTablesLost(dir, "lost.pdf", pdf.Text()), true},
      {"table intact", dir.Write("intact.pdf", pdf.Text()), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPDFDoc doc;
    doc.SetRecoverDamaged(true);
    ASSERT_TRUE(doc.Open(nullptr, c.path.c_str(), nullptr)) << Describe(doc.GetError());
    EXPECT_EQ(doc.IsRecovered(), c.recovered);
    EXPECT_FALSE(doc.GetHeader()->WasRead());
    EXPECT_EQ(doc.GetPageCount(), 1) << Describe(doc.GetError());
    ASSERT_TRUE(doc.Save(c.path.c_str(), true, false) && doc.Flush()) << Describe(doc.GetError());
    doc.Close();
    CPDFDoc again;
    again.SetRecoverDamaged(true);
    ASSERT_TRUE(again.Open(nullptr, c.path.c_str(), nullptr)) << Describe(again.GetError());
    EXPECT_FALSE(again.IsRecovered());
    EXPECT_EQ(again.GetPageCount(), 1) << Describe(again.GetError());
  }
}

// A header that reads stays what it says when the rest of the file is
// searched: the update appended keeps that header in front, so a file that
// says FDF must not be read as a PDF file with pages.
TEST(Recovery, AHeaderReadKeepsItsKind) {
  PdfBuilder pdf("%FDF-0.3\n");
  AddMinimalDocument(pdf);
  pdf.Section("/Root 1 0 R", 4);
  ScratchDir dir;
  const std::string path = WithTablesLost(dir, "fdf.pdf", pdf.Text());
  CPDFDoc doc;
  doc.SetRecoverDamaged(true);
  ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
  EXPECT_TRUE(doc.IsRecovered());
  EXPECT_TRUE(doc.IsFDF());
  EXPECT_EQ(doc.GetHeader()->GetMajor(), 0);
  EXPECT_EQ(doc.GetHeader()->GetMinor(), 3);
  EXPECT_EQ(doc.GetPageCount(), -1);
}

}  // namespace
}  // namespace koyo

namespace koyo {
namespace {

// The trailer found gives Root, Info and ID, whether "trailer" is followed by
// a line end (the rule) or directly by its dictionary; the catalog here has
// no Type, so only the trailer names it.
TEST(Recovery, TheTrailerFoundNamesRootInfoAndID) {
  ScratchDir dir;
  for (const char* separator : {"\n", "\r\n  ", ""}) {
    SCOPED_TRACE(testing::Message() << "separator of " << std::strlen(separator) << " bytes");
    PdfBuilder pdf;
    pdf.Object(1, 0, "<< /Pages 2 0 R >>");
    pdf.Object(2, 0, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Object(3, 0, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
    pdf.Object(4, 0, "<< /Title (Found) >>");
    std::string text = pdf.Text() + "trailer" + separator + "<< /Size 5 /Root 1 0 R /Info 4 0 R /ID [<0102> <0304>] >>\n" +
                       "startxref\n12\n%%EOF\n";
    const std::string path = dir.Write("t.pdf", text);
    CPDFDoc doc;
    doc.SetRecoverDamaged(true);
    ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
    EXPECT_TRUE(doc.IsRecovered());
    EXPECT_EQ(doc.GetPageCount(), 1) << Describe(doc.GetError());
    EXPECT_NE(doc.GetTrailer()->Get_Info(), nullptr);
    EXPECT_NE(doc.GetTrailer()->Get_ID(), nullptr);
  }
}

}  // namespace
}  // namespace koyo
