// The body shared by the document-structure fuzz targets: the input written
// to a file and opened as a document (with or without recovery), a
// linearized file's hint table header read, every object it lists loaded, the
// first pages visited, an update appended, and the result opened again.
// Whatever fails must say why; an update appended to a file that opened must
// itself open, without recovery (a file without a header: with recovery,
// which alone reads it) and with the same page count.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "FuzzScratch.h"
#include "koyo/document/CPDFDoc.h"
#include "koyo/document/CPDFHintStream.h"
#include "koyo/object/CPDFObjRef.h"

namespace koyo::fuzz {

// Object numbers loaded at most, so that a huge Size does not make one input slow.
constexpr int32_t kMaxObjects = 2000;
// Pages visited at most.
constexpr int32_t kMaxPages = 64;

inline void OpenLoadSaveReopen(const uint8_t* data, size_t size, bool recover) {
  const std::filesystem::path input = ScratchDir() / "input.pdf";
  WriteBytes(input, data, size);
  int32_t pages = -1;
  bool saved = false;
  bool headerRead = true;
  {
    CPDFDoc doc;
    doc.SetRecoverDamaged(recover);
    if (!doc.Open(nullptr, input.c_str(), nullptr)) {
      Check(!doc.GetError().IsEmpty(), "a document that fails to open says why");
      std::filesystem::remove(input);
      return;
    }
    // A linearized file's hint stream: its page offset table's header.
    if (const CPDFHintStream* hints = doc.GetHintStream()) {
      PageOffsetHeader header;
      std::string why;
      if (!hints->ReadPageOffsetHeader(header, why)) Check(!why.empty(), "a hint table that cannot be read says why");
    }
    const int32_t count = doc.GetXRef() ? doc.GetXRef()->Count() : 0;
    for (int32_t n = 1; n <= count && n <= kMaxObjects; ++n) doc.GetObj(CPDFObjRef(n, 0));
    // The first pages, and then the count: page access may mend the tree.
    const int32_t counted = doc.GetPageCount();
    for (int32_t i = 0; i < counted && i < kMaxPages; ++i) doc.GetPage(i);
    pages = doc.GetPageCount();
    // A file without a header keeps having none: only a recovering reader
    // opens it again.
    headerRead = doc.GetHeader() && doc.GetHeader()->WasRead();
    saved = doc.Save(input.c_str(), true, false) && doc.Flush();
    if (!saved) Check(!doc.GetError().IsEmpty(), "a save that fails says why");
  }
  if (saved) {
    CPDFDoc again;
    again.SetRecoverDamaged(!headerRead);
    Check(again.Open(nullptr, input.c_str(), nullptr), "a file with an appended update opens strictly",
          again.GetError().Module + " " + again.GetError().Method + " " + again.GetError().Factor);
    // A count that could not be read before has nothing to keep: the update
    // may make an object readable (the Info it stamps) that the mend of a
    // page tree without pages waited for.
    if (pages >= 0) Check(again.GetPageCount() == pages, "the update keeps the page count");
  }
  std::filesystem::remove(input);
}

}  // namespace koyo::fuzz
