// Cross-reference streams, hybrid files and object streams: reading them,
// loading objects from object streams on demand, and the form of the update
// appended to such a file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "koyo/document/CPDFDoc.h"
#include "koyo/filter/CPDFFlateFilter.h"
#include "koyo/filter/FilterCall.h"
#include "koyo/filter/FilterOutput.h"
#include "koyo/object/CPDFDict.h"
#include "koyo/object/CPDFNumber.h"
#include "tests/document/SaveFixture.h"

namespace koyo {
namespace {

using test::Describe;
using test::ScratchDir;

// One row of a cross-reference stream: number, type, second and third field.
using Row = std::tuple<int, int, int64_t, int64_t>;

// Writes "num 0 obj" holding a cross-reference stream of rows (W [1 4 2],
// Index built from the rows, which must be in ascending order) and the end of
// the file. extra goes into the dictionary.
std::string XRefStream(int64_t at, int num, const std::vector<Row>& rows, int size, const std::string& extra) {
  std::string data;
  std::string index;
  int runFirst = -1;
  int runCount = 0;
  for (const auto& [n, type, second, third] : rows) {
    if (runFirst >= 0 && runFirst + runCount == n) {
      ++runCount;
    } else {
      if (runFirst >= 0) index += std::to_string(runFirst) + " " + std::to_string(runCount) + " ";
      runFirst = n;
      runCount = 1;
    }
    data.push_back(static_cast<char>(type));
    for (int i = 3; i >= 0; --i) data.push_back(static_cast<char>((second >> (8 * i)) & 0xFF));
    for (int i = 1; i >= 0; --i) data.push_back(static_cast<char>((third >> (8 * i)) & 0xFF));
  }
  index += std::to_string(runFirst) + " " + std::to_string(runCount);
  return std::to_string(num) + " 0 obj\n<< /Type /XRef /Size " + std::to_string(size) + " /W [1 4 2] /Index [" +
         index + "] /Length " + std::to_string(data.size()) + " " + extra + " >>\nstream\n" + data +
         "\nendstream\nendobj\nstartxref\n" + std::to_string(at) + "\n%%EOF\n";
}

// An object stream holding the objects (number, text) in order.
std::string ObjectStream(int num, const std::vector<std::pair<int, std::string>>& objects) {
  std::string head;
  std::string body;
  for (const auto& [n, text] : objects) {
    head += std::to_string(n) + " " + std::to_string(body.size()) + " ";
    body += text + "\n";
  }
  return std::to_string(num) + " 0 obj\n<< /Type /ObjStm /N " + std::to_string(objects.size()) + " /First " +
         std::to_string(head.size()) + " /Length " + std::to_string(head.size() + body.size()) + " >>\nstream\n" +
         head + body + "\nendstream\nendobj\n";
}

struct Built {
  std::string text;
  std::string name;
};

// The catalog (1) and page tree (2) in an object stream (4), the page (3) on
// its own, a free entry for 5 and the object 6 with generation 1.
Built StreamOnly() {
  std::string text = "%PDF-1.5\n";
  int64_t o3 = text.size();
  text += "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>\nendobj\n";
  int64_t o4 = text.size();
  text += ObjectStream(4, {{1, "<< /Type /Catalog /Pages 2 0 R >>"}, {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"}});
  int64_t o6 = text.size();
  text += "6 1 obj\n(generation one)\nendobj\n";
  int64_t at = text.size();
  text += XRefStream(at, 7, {{0, 0, 5, 65535}, {1, 2, 4, 0}, {2, 2, 4, 1}, {3, 1, o3, 0}, {4, 1, o4, 0},
                             {5, 0, 0, 1}, {6, 1, o6, 1}, {7, 1, at, 0}}, 8, "/Root 1 0 R");
  return {text, "stream only"};
}

// A classic section first, then an update written as a cross-reference
// stream whose Prev is the table.
Built TableThenStream() {
  std::string text = "%PDF-1.5\n";
  std::vector<int64_t> o(4);
  o[1] = text.size();
  text += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
  o[2] = text.size();
  text += "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n";
  o[3] = text.size();
  text += "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>\nendobj\n";
  int64_t table = text.size();
  text += "xref\n0 4\n0000000000 65535 f\r\n";
  for (int i = 1; i <= 3; ++i) text += test::PdfBuilder::Field(o[i], 10) + " 00000 n\r\n";
  text += "trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
  int64_t o5 = text.size();
  text += ObjectStream(5, {{2, "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 2 >>"},
                           {6, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>"}});
  int64_t at = text.size();
  text += XRefStream(at, 7, {{2, 2, 5, 0}, {5, 1, o5, 0}, {6, 2, 5, 1}, {7, 1, at, 0}}, 8,
                     "/Root 1 0 R /Prev " + std::to_string(table));
  return {text, "table then stream"};
}

// A hybrid file: the table lists what older readers need, its XRefStm names a
// stream that adds the objects of an object stream.
Built Hybrid() {
  std::string text = "%PDF-1.5\n";
  std::vector<int64_t> o(5);
  o[1] = text.size();
  text += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
  o[3] = text.size();
  text += "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>\nendobj\n";
  o[4] = text.size();
  text += ObjectStream(4, {{2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"}});
  int64_t stm = text.size();
  std::string streamText = XRefStream(stm, 5, {{2, 2, 4, 0}, {5, 1, stm, 0}}, 6, "");
  text += streamText.substr(0, streamText.find("startxref"));
  int64_t table = text.size();
  text += "xref\n0 6\n0000000000 65535 f\r\n" + test::PdfBuilder::Field(o[1], 10) + " 00000 n\r\n" +
          "0000000000 00000 f\r\n" + test::PdfBuilder::Field(o[3], 10) + " 00000 n\r\n" +
          test::PdfBuilder::Field(o[4], 10) + " 00000 n\r\n" + test::PdfBuilder::Field(stm, 10) + " 00000 n\r\n";
  text += "trailer\n<< /Size 6 /Root 1 0 R /XRefStm " + std::to_string(stm) + " >>\nstartxref\n" +
          std::to_string(table) + "\n%%EOF\n";
  return {text, "hybrid"};
}

// The rows of the cross-reference stream of an update, read back without the
// library's stream reader: the stream must be Flate with the PNG Up filter on
// rows of 1 + w2 + w3 bytes. w2 goes to secondWidth.
std::vector<std::vector<uint8_t>> UpdateRows(const std::string& update, int& secondWidth) {
  std::vector<std::vector<uint8_t>> rows;
  const size_t from = update.find("/Type /XRef");
  const size_t filter = update.find("/Filter /FlateDecode", from);
  const size_t parms = update.find("/DecodeParms << /Columns ", from);
  const size_t w = update.find("/W [1 ", from);
  EXPECT_NE(filter, std::string::npos) << update;
  EXPECT_NE(parms, std::string::npos) << update;
  if (filter == std::string::npos || parms == std::string::npos || w == std::string::npos) return rows;
  char* end = nullptr;
  const long w2 = std::strtol(update.c_str() + w + 6, &end, 10);
  const long w3 = std::strtol(end, nullptr, 10);
  secondWidth = static_cast<int>(w2);
  const int columns = std::atoi(update.c_str() + parms + 25);
  EXPECT_EQ(columns, 1 + w2 + w3);
  EXPECT_NE(update.find("/Predictor 12 >>", parms), std::string::npos);
  const int length = std::atoi(update.c_str() + update.find("/Length ", from) + 8);
  const size_t data = update.find("stream\r\n", from) + 8;
  FilterCall call("test", "Inflate", FilterRun{});
  FilterOutput out(1 << 20, "test", "Inflate");
  CPDFFlateFilter::Inflate(reinterpret_cast<const uint8_t*>(update.data() + data), static_cast<size_t>(length), out,
                           call);
  const size_t width = static_cast<size_t>(columns) + 1;
  EXPECT_EQ(out.Size() % width, 0u);
  std::vector<uint8_t> above(static_cast<size_t>(columns), 0);
  for (size_t at = 0; at + width <= out.Size(); at += width) {
    EXPECT_EQ(out.Data()[at], 2) << "row filter";
    std::vector<uint8_t> row(static_cast<size_t>(columns));
    for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(out.Data()[at + 1 + i] + above[i]);
    above = row;
    rows.push_back(row);
  }
  return rows;
}

TEST(XRefStream, FilesWithStreamSectionsOpenAndTheirObjectsLoad) {
  struct Case {
    Built file;
    int pages;
    bool streamUpdate;
  } cases[] = {{StreamOnly(), 1, true}, {TableThenStream(), 2, true}, {Hybrid(), 1, false}};
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.name);
    std::string path = dir.Write("x.pdf", c.file.text);
    CPDFDoc doc;
    ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
    EXPECT_EQ(doc.GetPageCount(), c.pages) << Describe(doc.GetError());
    for (int i = 0; i < c.pages; ++i) EXPECT_NE(doc.GetPage(i), nullptr) << i << Describe(doc.GetError());
    // Mark the page tree changed: it comes from an object stream and goes to
    // the update as an object of its own.
    CPDFObjRef pagesRef(2, 0);
    ASSERT_NE(doc.GetObj(pagesRef), nullptr);
    ASSERT_TRUE(doc.UpdateObj(pagesRef)) << Describe(doc.GetError());
    const size_t before = c.file.text.size();
    ASSERT_TRUE(doc.Save(path.c_str(), true, false)) << Describe(doc.GetError());
    ASSERT_TRUE(doc.Flush()) << Describe(doc.GetError());
    doc.Close();

    std::string saved = test::ReadAll(path);
    ASSERT_EQ(saved.compare(0, before, c.file.text), 0);
    std::string update = saved.substr(before);
    EXPECT_EQ(update.find("/Type /XRef") != std::string::npos, c.streamUpdate) << update;
    EXPECT_EQ(update.find("\nxref") != std::string::npos, !c.streamUpdate) << update;
    if (c.streamUpdate) {
      // The rows are compressed, and the changed page tree is listed where it was written.
      int secondWidth = 0;
      const std::vector<std::vector<uint8_t>> rows = UpdateRows(update, secondWidth);
      const size_t pages = update.find("2 0 obj");
      ASSERT_NE(pages, std::string::npos);
      bool listed = false;
      for (const auto& row : rows) {
        int64_t second = 0;
        for (size_t i = 1; i <= static_cast<size_t>(secondWidth) && i < row.size(); ++i) second = (second << 8) | row[i];
        if (row[0] == 1 && second == static_cast<int64_t>(before + pages)) listed = true;
      }
      EXPECT_TRUE(listed) << rows.size() << " rows";
    }
    CPDFDoc again;
    ASSERT_TRUE(again.Open(nullptr, path.c_str(), nullptr)) << Describe(again.GetError());
    EXPECT_EQ(again.GetPageCount(), c.pages);
    KOYO_EXPECT_QPDF_ACCEPTS(path);
  }
}

TEST(XRefStream, FreeEntriesGenerationsAndMissingObjectsReadAsFormatSays) {
  ScratchDir dir;
  std::string path = dir.Write("x.pdf", StreamOnly().text);
  CPDFDoc doc;
  ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
  const CPDFXRef& section = *doc.GetXRefs()[1];
  EXPECT_EQ(section.GetFreeHead(), 5);
  ASSERT_NE(section.GetEntry(5), nullptr);
  EXPECT_FALSE(section.GetEntry(5)->inUse);
  EXPECT_EQ(section.GetEntry(5)->genNum, 1);
  EXPECT_EQ(section.GetEntry(2)->stream, 4);
  EXPECT_EQ(section.GetEntry(2)->offset, 1);
  // Generation 1 is read; the same number with generation 0 names nothing,
  // nor does a compressed object with another generation, nor a free one.
  EXPECT_NE(doc.GetObj(CPDFObjRef(6, 1)), nullptr) << Describe(doc.GetError());
  EXPECT_EQ(doc.GetObj(CPDFObjRef(2, 3)), nullptr);
  EXPECT_EQ(doc.GetObj(CPDFObjRef(5, 0)), nullptr);
  EXPECT_EQ(doc.GetObj(CPDFObjRef(40, 0)), nullptr);
  // A new object takes the free number 5 with its generation.
  CPDFObjRef made;
  ASSERT_TRUE(doc.RegistObj(new CPDFNumber(7), nullptr, &made)) << Describe(doc.GetError());
  EXPECT_EQ(made.GetObjNum(), 5);
  EXPECT_EQ(made.GetGenNum(), 1);
}

TEST(XRefStream, FilesWrittenByOtherProgramsOpenAndWalk) {
  const char* files[] = {"qpdf-objstm-plain.pdf", "qpdf-objstm-flate.pdf", "qpdf-objstm-linearized.pdf"};
  for (const char* name : files) {
    SCOPED_TRACE(name);
    std::string path = std::string(KOYO_TEST_DATA) + "/document/" + name;
    CPDFDoc doc;
    ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
    ASSERT_EQ(doc.GetPageCount(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_NE(doc.GetPage(i), nullptr) << Describe(doc.GetError());
  }
}

}  // namespace
}  // namespace koyo
