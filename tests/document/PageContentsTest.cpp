// A page's content read as one decoded stream and replaced by one stream,
// on small files whose Contents take every shape a page may give them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "koyo/document/CPDFDoc.h"
#include "koyo/object/CPDFArray.h"
#include "koyo/object/CPDFStream.h"
#include "koyo/structure/CPDFPage.h"
#include "tests/document/PdfFixture.h"

namespace koyo {
namespace {

using test::Describe;
using test::PdfBuilder;
using test::ScratchDir;

std::string Stream(const std::string& dict, const std::string& bytes) {
  return "<< " + dict + " /Length " + std::to_string(bytes.size()) + " >>\nstream\n" + bytes + "\nendstream";
}

// Two pages; page 1's Contents is the given object text, page 2's an array
// that shares stream 10 with it. Streams: 10 "q 1 w Q", 11 the same text
// hex-encoded, 12 "0 g", 13 a stream nobody here decodes, 14 an integer.
std::string TwoPages(const std::string& contents1) {
  PdfBuilder pdf;
  pdf.Object(1, 0, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, 0, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 100 100] >>");
  pdf.Object(3, 0, "<< /Type /Page /Parent 2 0 R" + (contents1.empty() ? "" : " /Contents " + contents1) + " >>");
  pdf.Object(4, 0, "<< /Type /Page /Parent 2 0 R /Contents [10 0 R 12 0 R] >>");
  pdf.Object(10, 0, Stream("", "q 1 w Q"));
  pdf.Object(11, 0, Stream("/Filter /ASCIIHexDecode", "7120312077205120>"));
  pdf.Object(12, 0, Stream("", "0 g"));
  pdf.Object(13, 0, Stream("/Filter /JBIG2Decode", "xx"));
  pdf.Object(14, 0, "7");
  pdf.Section("/Root 1 0 R", 15);
  return pdf.Text();
}

std::string Text(const CPDFStream& stream) { return std::string(stream.GetData(), stream.GetSize()); }

// The text's words joined by single spaces (the writer ends each stream it
// saves with a line end, which reading keeps).
std::string Words(const std::string& text) {
  std::string words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words += (words.empty() ? "" : " ") + word;
  return words;
}

struct ReadCase {
  const char* contents;
  bool ok;
  const char* text;    // what the stream holds afterwards
  const char* method;  // the failure recorded, when not ok
  const char* factor;
};

TEST(PageContents, ReadGivesTheDecodedContentOfEveryShape) {
  // The line end before "endstream" is part of a stream's bytes as read.
  const ReadCase cases[] = {
      {"", true, "", "", ""},
      {"11 0 R", true, "q 1 w Q ", "", ""},
      {"10 0 R", true, "q 1 w Q\n", "", ""},
      {"[10 0 R 11 0 R]", true, "q 1 w Q\n q 1 w Q  ", "", ""},
      {"[]", true, "", "", ""},
      {"99 0 R", true, "", "", ""},
      // A stream that cannot be decoded adds nothing; the others still do.
      {"[10 0 R 13 0 R 12 0 R]", false, "q 1 w Q\n 0 g\n ", "DecodeFilter", "not decodable: JBIG2Decode"},
      {"13 0 R", false, "", "DecodeFilter", "not decodable: JBIG2Decode"},
      {"[10 0 R 14 0 R]", false, "q 1 w Q\n ", "ReadContents", "Contents element is not a stream"},
      {"14 0 R", false, "", "ReadContents", "Contents is neither a stream nor an array"},
      {"(text)", false, "", "ReadContents", "Contents is neither a stream nor an array"},
  };
  ScratchDir dir;
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.contents);
    std::string path = dir.Write("read.pdf", TwoPages(c.contents));
    CPDFDoc doc;
    ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
    CPDFPage* page = doc.GetPage(0);
    ASSERT_NE(page, nullptr);
    // Whatever the stream held before goes, and so do its filters.
    CPDFStream stream;
    stream.SetData("old", 3);
    stream.Insert("Filter", new CPDFName("FlateDecode"));
    EXPECT_EQ(page->ReadContents(stream), c.ok);
    EXPECT_FALSE(stream.HasKey("Filter"));
    EXPECT_EQ(Text(stream), c.text);
    if (c.ok) {
      EXPECT_TRUE(doc.GetError().IsEmpty()) << Describe(doc.GetError());
    } else {
      EXPECT_EQ(doc.GetError().Factor, c.factor) << Describe(doc.GetError());
      EXPECT_EQ(doc.GetError().Method, c.method);
    }
  }
}

// Replaces page 1's content by "0 0 m" and saves the update; then reads both
// pages of the saved file.
void WriteAndReopen(const std::string& contents1, std::string& page1, std::string& page2, int& shape) {
  ScratchDir dir;
  std::string path = dir.Write("write.pdf", TwoPages(contents1));
  {
    CPDFDoc doc;
    ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
    CPDFObjRef pageRef;
    CPDFPage* page = doc.GetPage(0, &pageRef);
    ASSERT_NE(page, nullptr);
    CPDFStream content;
    content.SetData("0 0 m", 5);
    ASSERT_TRUE(page->WriteContents(content)) << Describe(doc.GetError());
    CPDFStream written;
    ASSERT_TRUE(page->ReadContents(written)) << Describe(doc.GetError());
    EXPECT_EQ(Text(written), dynamic_cast<CPDFArray*>(page->Get_Contents()) ? "0 0 m " : "0 0 m");
    // A direct array or a new entry changes the page itself.
    ASSERT_TRUE(doc.UpdateObj(pageRef));
    ASSERT_TRUE(doc.Save(path.c_str(), true, false) && doc.Flush()) << Describe(doc.GetError());
  }
  CPDFDoc doc;
  ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
  CPDFPage* page = doc.GetPage(0);
  ASSERT_NE(page, nullptr);
  CPDFObject* contents = page->Get_Contents();
  auto* array = dynamic_cast<CPDFArray*>(contents);
  shape = array ? array->Count() : dynamic_cast<CPDFStream*>(contents) ? 0 : -1;
  CPDFStream read;
  ASSERT_TRUE(page->ReadContents(read)) << Describe(doc.GetError());
  page1 = Text(read);
  ASSERT_TRUE(doc.GetPage(1)->ReadContents(read)) << Describe(doc.GetError());
  page2 = Text(read);
}

TEST(PageContents, WriteMakesTheStreamTheOnlyContentAndKeepsSharedStreams) {
  struct Case {
    const char* contents;
    int shape;  // elements of the array left, 0 for a single stream
  } cases[] = {
      {"[10 0 R 11 0 R 12 0 R]", 1},
      {"11 0 R", 0},
      {"10 0 R", 0},
      {"", 0},
      {"99 0 R", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contents);
    std::string page1, page2;
    int shape = -2;
    WriteAndReopen(c.contents, page1, page2, shape);
    if (HasFatalFailure()) return;
    EXPECT_EQ(shape, c.shape);
    EXPECT_EQ(Words(page1), "0 0 m");
    // Page 2 shares stream 10 (and 12) with page 1's array: it keeps them.
    // A single stream page 1 owned is refilled in place, so a page sharing it
    // would change too: only the array case leaves stream 10 as it was.
    EXPECT_EQ(Words(page2), std::string(c.contents) == "10 0 R" ? "0 0 m 0 g" : "q 1 w Q 0 g");
  }
}

TEST(PageContents, WriteRefusesContentOfAnotherKindAndLeavesItAlone) {
  ScratchDir dir;
  for (const char* contents : {"14 0 R", "(text)"}) {
    SCOPED_TRACE(contents);
    std::string path = dir.Write("refuse.pdf", TwoPages(contents));
    CPDFDoc doc;
    ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
    CPDFPage* page = doc.GetPage(0);
    ASSERT_NE(page, nullptr);
    CPDFObject* before = page->Get_Contents();
    CPDFStream content;
    content.SetData("0 0 m", 5);
    EXPECT_FALSE(page->WriteContents(content));
    EXPECT_EQ(doc.GetError().Factor, "Contents is neither a stream nor an array") << Describe(doc.GetError());
    EXPECT_EQ(page->Get_Contents(), before);
  }
}

}  // namespace
}  // namespace koyo
