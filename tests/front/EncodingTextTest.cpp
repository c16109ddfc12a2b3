// The text of a page in each encoding a Japanese Type 0 font may use, read by
// the font's conversions, against the text pdftotext reads from the same page.
// The pages are written by tools/make_encoding_pdfs.py at test time.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "front/CPDFLib.h"
#include "koyo/content/ContentParser.h"
#include "koyo/document/CPDFDoc.h"
#include "koyo/font/CPDFFont.h"
#include "koyo/object/CPDFString.h"
#include "koyo/structure/CPDFPage.h"
#include "tests/document/PdfFixture.h"

namespace koyo {
namespace {

// Everything command writes to its standard output.
std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char block[4096];
  for (size_t n; (n = std::fread(block, 1, sizeof block, pipe)) > 0;) out.append(block, n);
  EXPECT_EQ(pclose(pipe), 0) << command;
  return out;
}

std::string Utf8(const std::u16string& text) {
  std::string out;
  for (char16_t u : text) {
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

// The bytes the page's content shows with Tj.
std::string ShownBytes(CPDFPage& page) {
  CPDFStream content;
  EXPECT_TRUE(page.ReadContents(content));
  ContentParser parser(content.GetData(), static_cast<size_t>(content.GetSize()));
  ContentOp op;
  std::string shown;
  while (parser.Next(op)) {
    if (std::string(op.op->text) != "Tj") continue;
    auto* text = dynamic_cast<CPDFString*>(op.operands[0].get());
    if (text) shown.append(text->c_str(), static_cast<size_t>(text->Length()));
  }
  return shown;
}

std::u16string ToUnicode(CPDFFont& font, const std::string& codes) {
  std::vector<uint16_t> out(codes.size() + 1);
  const int32_t n =
      font.ToUnicode(out.data(), out.size(), reinterpret_cast<const unsigned char*>(codes.data()), codes.size());
  return n < 0 ? u"<failed>" : std::u16string(out.begin(), out.begin() + n);
}

std::string FromUnicode(CPDFFont& font, const std::u16string& text) {
  std::string out(text.size() * 4, '\0');
  const int32_t n = font.FromUnicode(reinterpret_cast<unsigned char*>(out.data()), out.size(),
                                     reinterpret_cast<const uint16_t*>(text.data()), text.size());
  return n < 0 ? "<failed>" : out.substr(0, static_cast<size_t>(n));
}

TEST(EncodingText, EachEncodingReadsAsPdftotextReadsIt) {
  test::ScratchDir dir;
  const std::string folder = dir.Path("pages");
  ASSERT_FALSE(Output("/usr/bin/python3 '" + std::string(KOYO_SOURCE_DIR) + "/tools/make_encoding_pdfs.py' '" +
                      folder + "'")
                   .empty());
  std::unique_ptr<CPDFLib> lib(CPDFLib::Create(nullptr, nullptr, nullptr, nullptr, nullptr));
  ASSERT_NE(lib, nullptr);
  for (const char* encoding : {"90ms-RKSJ-H", "EUC-H", "UniJIS-UCS2-H", "Identity-H"}) {
    SCOPED_TRACE(encoding);
    const std::string path = folder + "/" + encoding + ".pdf";
    // One line of text; -raw keeps its spaces as they are shown.
    std::string theirs = Output("pdftotext -raw -enc UTF-8 '" + path + "' -");
    while (!theirs.empty() && (theirs.back() == '\n' || theirs.back() == '\f')) theirs.pop_back();
    ASSERT_GT(theirs.size(), 40u) << theirs;

    CPDFException error;
    CPDFDoc* doc = lib->OpenDoc(path.c_str(), nullptr, &error);
    ASSERT_NE(doc, nullptr) << test::Describe(error);
    CPDFPage* page = doc->GetPage(0);
    ASSERT_NE(page, nullptr);
    auto* font = dynamic_cast<CPDFFont*>(page->Get_Resources()->Lookup("Font", "F1"));
    ASSERT_NE(font, nullptr);
    const std::string codes = ShownBytes(*page);
    const std::u16string ours = ToUnicode(*font, codes);
    EXPECT_EQ(Utf8(ours), theirs) << test::Describe(doc->GetError());
    // The text goes back to codes that read as the same text.
    EXPECT_EQ(ToUnicode(*font, FromUnicode(*font, ours)), ours) << test::Describe(doc->GetError());
    lib->CloseDoc(doc);
  }
}

}  // namespace
}  // namespace koyo
