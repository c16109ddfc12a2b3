// Content written by other programs (reportlab, Ghostscript through ps2pdf,
// qpdf's qdf form) read into graphic objects and written back: reading the
// written text again gives the same operators, and a page rebuilt from the
// written text renders (pdftoppm) exactly like the original.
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

// The streams of a page's Contents, in order.
std::vector<CPDFStream*> ContentStreams(CPDFDoc& doc, CPDFPage& page) {
  std::vector<CPDFStream*> streams;
  CPDFObject* contents = page.Get_Contents();
  if (auto* array = dynamic_cast<CPDFArray*>(contents)) {
    for (int32_t i = 0; i < array->Count(); ++i) {
      if (auto* stream = dynamic_cast<CPDFStream*>(array->GetObj(&doc, i))) streams.push_back(stream);
    }
  } else if (auto* stream = dynamic_cast<CPDFStream*>(contents)) {
    streams.push_back(stream);
  }
  return streams;
}

// Reads every page's content, checks the round trip, and gives each page the
// written text as its content; saves the result as a whole file at out.
void RewritePages(const std::string& in, const std::string& out) {
  CPDFDoc doc;
  ASSERT_TRUE(doc.Open(nullptr, in.c_str(), nullptr)) << in << ": " << doc.GetError().Factor;
  const int32_t pages = doc.GetPageCount();
  ASSERT_GT(pages, 0);
  for (int32_t i = 0; i < pages; ++i) {
    CPDFObjRef pageRef;
    CPDFPage* page = doc.GetPage(i, &pageRef);
    ASSERT_TRUE(page);
    std::vector<CPDFStream*> streams = ContentStreams(doc, *page);
    ASSERT_FALSE(streams.empty()) << in << " page " << i + 1;
    std::string text;
    for (CPDFStream* stream : streams) {
      ASSERT_FALSE(stream->HasKey("Filter")) << "qdf fixtures carry plain content";
      ASSERT_TRUE(stream->LoadData());
      text.append(stream->GetData(), static_cast<size_t>(stream->GetSize()));
      text += ' ';
    }
    CPDFGraphObjs first;
    CPDFException error;
    ASSERT_TRUE(first.Read(text.data(), text.size(), &error)) << in << " page " << i + 1 << ": " << error.Factor;
    const std::string written = Write(first);
    CPDFGraphObjs second;
    ASSERT_TRUE(second.Read(written.data(), written.size(), &error)) << written;
    EXPECT_EQ(Write(second), written) << in << " page " << i + 1;
    EXPECT_EQ(OperatorCount(second), OperatorCount(first));
    EXPECT_GT(OperatorCount(first), 0);
    // The first stream takes the whole written text, the others are emptied.
    for (size_t s = 0; s < streams.size(); ++s) {
      CPDFStream* stream = streams[s];
      stream->Clear();
      if (s == 0) {
        ASSERT_TRUE(second.UpdateContents(stream, &error)) << error.Factor;
      }
    }
    CPDFObjRef ref;
    page->GetValue(&doc, "Contents", &ref);
    if (ref.IsValid()) {
      ASSERT_TRUE(doc.UpdateObj(ref));
    }
    if (auto* array = dynamic_cast<CPDFArray*>(page->Get_Contents())) {
      for (int32_t e = 0; e < array->Count(); ++e) {
        CPDFObjRef elementRef;
        array->GetObj(&doc, e, &elementRef);
        if (elementRef.IsValid()) {
          ASSERT_TRUE(doc.UpdateObj(elementRef));
        }
      }
    }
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
