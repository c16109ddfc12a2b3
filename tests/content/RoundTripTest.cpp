// Content written by other programs (reportlab, Ghostscript through ps2pdf,
// qpdf's qdf form) read from the page into graphic objects and written back
// as the page's content: reading the page again gives the same operators, and
// the rebuilt page renders (pdftoppm) exactly like the original.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "koyo/content/CPDFGraphObjs.h"
#include "koyo/document/CPDFDoc.h"
#include "koyo/object/CPDFArray.h"
#include "koyo/object/CPDFException.h"
#include "koyo/object/CPDFStream.h"
#include "koyo/object/StrSave.h"
#include "koyo/structure/CPDFPage.h"

namespace koyo {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

// A folder of this run, removed with everything in it when the tests end.
std::string Scratch() {
  // Never destroyed: the exit handler that removes the folder runs after
  // static objects are gone.
  static const std::string* dir = [] {
    char pattern[] = "/tmp/kanafix-content-XXXXXX";
    if (!mkdtemp(pattern)) return new std::string();
    auto* made = new std::string(pattern);
    std::atexit([] { std::filesystem::remove_all(Scratch()); });
    return made;
  }();
  return *dir;
}

std::string Write(const CPDFGraphObjs& list) {
  StrSave out;
  out.Open();
  list.Write(out);
  return std::string(out.Data(), static_cast<size_t>(out.Length()));
}

// Operators in the list, those inside text objects included.
int32_t OperatorCount(const CPDFGraphObjs& list) {
  int32_t count = 0;
  for (auto* node = list.Head(); node; node = node->next) {
    auto* text = dynamic_cast<CPDFTextObject*>(node->value);
    count += text ? text->Operators().Count() : 1;
  }
  return count;
}

// A page's content read into graphic objects.
void ReadPage(CPDFDoc& doc, CPDFPage& page, CPDFGraphObjs& list) {
  CPDFStream content;
  ASSERT_TRUE(page.ReadContents(content)) << doc.GetError().Factor;
  ASSERT_FALSE(content.HasKey("Filter"));
  CPDFException error;
  ASSERT_TRUE(list.Read(content.GetData(), static_cast<size_t>(content.GetSize()), &error)) << error.Factor;
}

// Reads every page's content into graphic objects, checks that their written
// text reads back the same, and makes that text the page's content; reading
// the page then gives the same operators again. Saves the result as a whole
// file at out.
void RewritePages(const std::string& in, const std::string& out) {
  CPDFDoc doc;
  ASSERT_TRUE(doc.Open(nullptr, in.c_str(), nullptr)) << in << ": " << doc.GetError().Factor;
  const int32_t pages = doc.GetPageCount();
  ASSERT_GT(pages, 0);
  for (int32_t i = 0; i < pages; ++i) {
    SCOPED_TRACE("page " + std::to_string(i + 1));
    CPDFObjRef pageRef;
    CPDFPage* page = doc.GetPage(i, &pageRef);
    ASSERT_TRUE(page);
    CPDFGraphObjs first;
    ReadPage(doc, *page, first);
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_GT(OperatorCount(first), 0);
    const std::string written = Write(first);
    CPDFGraphObjs second;
    CPDFException error;
    ASSERT_TRUE(second.Read(written.data(), written.size(), &error)) << written;
    EXPECT_EQ(Write(second), written);
    EXPECT_EQ(OperatorCount(second), OperatorCount(first));
    CPDFStream rebuilt;
    ASSERT_TRUE(second.UpdateContents(&rebuilt, &error)) << error.Factor;
    ASSERT_TRUE(page->WriteContents(rebuilt)) << doc.GetError().Factor;
    // A Contents array held in the page changes the page.
    ASSERT_TRUE(doc.UpdateObj(pageRef));
    // The page now shows exactly the written text (an array's one stream
    // followed by the separating space).
    CPDFStream content;
    ASSERT_TRUE(page->ReadContents(content)) << doc.GetError().Factor;
    const bool array = dynamic_cast<CPDFArray*>(page->Get_Contents()) != nullptr;
    EXPECT_EQ(std::string(content.GetData(), static_cast<size_t>(content.GetSize())), written + (array ? " " : ""));
    CPDFGraphObjs third;
    ReadPage(doc, *page, third);
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(Write(third), written);
  }
  ASSERT_TRUE(doc.Save(out.c_str(), false, false)) << doc.GetError().Factor;
  ASSERT_TRUE(doc.Flush()) << doc.GetError().Factor;
  doc.Close();
}

// pdftoppm's pictures of every page, one string each, in page order.
std::vector<std::string> Render(const std::string& pdf, const std::string& prefix) {
  EXPECT_TRUE(Shell("pdftoppm -r 100 '" + pdf + "' '" + prefix + "'")) << pdf;
  std::vector<std::string> pictures;
  for (int page = 1;; ++page) {
    std::string picture = ReadFile(prefix + "-" + std::to_string(page) + ".ppm");
    if (picture.empty()) break;
    pictures.push_back(std::move(picture));
  }
  return pictures;
}

void CheckRoundTrip(const std::string& pdf, const std::string& name) {
  const std::string rebuilt = Scratch() + "/" + name + "-rebuilt.pdf";
  RewritePages(pdf, rebuilt);
  if (::testing::Test::HasFatalFailure()) return;
  const auto before = Render(pdf, Scratch() + "/" + name + "-before");
  const auto after = Render(rebuilt, Scratch() + "/" + name + "-after");
  ASSERT_FALSE(before.empty()) << pdf;
  ASSERT_EQ(after.size(), before.size()) << name;
  for (size_t i = 0; i < before.size(); ++i) EXPECT_TRUE(after[i] == before[i]) << name << " page " << i + 1;
}

TEST(ContentRoundTrip, ProducersContentReadsWritesAndRendersTheSame) {
  const std::string data = std::string(KOYO_TEST_DATA) + "/content/";
  for (const char* name : {"reportlab-qdf", "ps2pdf-qdf"}) {
    SCOPED_TRACE(name);
    CheckRoundTrip(data + name + ".pdf", name);
  }
}

// Content behind FlateDecode: the producers' fixtures compressed by qpdf, and
// a file as Ghostscript wrote it. The page reads its content through the
// filters.
TEST(ContentRoundTrip, CompressedContentReadsThroughItsFilters) {
  const std::string data = std::string(KOYO_TEST_DATA);
  for (const char* name : {"reportlab-qdf", "ps2pdf-qdf"}) {
    SCOPED_TRACE(name);
    const std::string compressed = Scratch() + "/" + name + "-flate.pdf";
    ASSERT_TRUE(Shell("qpdf --stream-data=compress --object-streams=disable '" + data + "/content/" + name +
                      ".pdf' '" + compressed + "'"));
    ASSERT_NE(ReadFile(compressed).find("/FlateDecode"), std::string::npos);
    CheckRoundTrip(compressed, std::string(name) + "-flate");
  }
  SCOPED_TRACE("gs-two-pages");
  CheckRoundTrip(data + "/document/gs-two-pages-1.3.pdf", "gs-two-pages");
}

TEST(ContentRoundTrip, QdfFormOfTheExamples) {
  for (const char* name : {"reportlab-heisei", "truetype-ipa", "nested-tree", "type0-nowidths"}) {
    SCOPED_TRACE(name);
    const std::string qdf = Scratch() + "/" + name + "-qdf.pdf";
    ASSERT_TRUE(Shell(std::string("qpdf --qdf --object-streams=disable '") + KOYO_SOURCE_DIR + "/examples/" + name +
                    ".pdf' '" + qdf + "'"));
    CheckRoundTrip(qdf, name);
  }
}

}  // namespace
}  // namespace koyo
