// A page's content as one stream: reading every content stream decoded into
// one, and making one stream the page's only content.
#include <memory>

#include "koyo/filter/StreamFilters.h"
#include "koyo/object/Boundary.h"
#include "koyo/structure/CPDFPage.h"

namespace koyo {

namespace {

constexpr const char* kModule = "CPDFPage";

// The boundary of the two operations: the document's record is cleared, a
// failure raised inside ends there (the first one wins).
template <class F>
bool PageBoundary(ObjectTable* doc, const char* method, F&& body) noexcept {
  CPDFException scratch;
  CPDFException* record = doc ? doc->ErrorRecord() : nullptr;
  if (doc) doc->ClearError();
  return Boundary(record ? *record : scratch, kModule, method, body);
}

[[noreturn]] void FailContents(const char* method, const char* factor) {
  ThrowPDF(kModule, method, CPDFException::kInvalidFormat, factor);
}

// What reading the content streams kept: the first stream that failed to
// decode, else the first damage a decoded stream carried.
struct DecodeOutcome {
  CPDFException failure;
  CPDFException damage;
};

// Decodes a copy of source (the source stays as read) and appends its bytes
// to target, then separator when given. A stream that does not decode adds
// nothing; its failure is kept in outcome.
void AppendDecoded(ObjectTable* doc, const CPDFStream& source, CPDFStream& target, const char* separator,
                   DecodeOutcome& outcome) {
  std::unique_ptr<CPDFStream> copy(new CPDFStream(doc));
  if (!source.CopyTo(copy.get(), doc, doc)) {
    ThrowPDF(kModule, "ReadContents", CPDFException::kInternal, "copy of a content stream");
  }
  CPDFException record;
  if (!DecodeAllFilter(*copy, &record)) {
    detail::KeepFirst(outcome.failure, record);
    return;
  }
  if (!record.IsEmpty()) detail::KeepFirst(outcome.damage, record);
  target.Append(copy->GetData(), copy->GetSize());
  if (separator) target.Append(separator, 1);
}

// The page's Contents (its reference to ref), or null when the page has none:
// absent, or a reference to a free or missing object. A reference that cannot
// be loaded fails.
CPDFObject* ContentsOf(const CPDFPage& page, ObjectTable* doc, CPDFObjRef& ref, const char* method) {
  CPDFObject* contents = page.GetValue(doc, "Contents", &ref);
  if (contents || !page.HasKey("Contents")) return contents;
  const CPDFException* record = doc ? doc->ErrorRecord() : nullptr;
  if (ref.IsValid() && record && record->IsEmpty()) {
    ref = CPDFObjRef();
    return nullptr;
  }
  FailContents(method, "Contents cannot be read");
}

}  // namespace

bool CPDFPage::ReadContents(CPDFStream& stream) {
  ObjectTable* doc = GetDoc();
  DecodeOutcome outcome;
  const bool read = PageBoundary(doc, "ReadContents", [&] {
    stream.SetData("", 0);
    stream.RemoveValue(nullptr, "Filter");
    stream.RemoveValue(nullptr, "DecodeParms");
    CPDFObjRef ref;
    CPDFObject* contents = ContentsOf(*this, doc, ref, "ReadContents");
    if (!contents) return;
    if (auto* single = dynamic_cast<CPDFStream*>(contents)) {
      AppendDecoded(doc, *single, stream, nullptr, outcome);
    } else if (auto* array = dynamic_cast<CPDFArray*>(contents)) {
      for (int32_t i = 0; i < array->Count(); ++i) {
        auto* element = dynamic_cast<CPDFStream*>(array->GetObj(doc, i));
        if (!element) FailContents("ReadContents", "Contents element is not a stream");
        AppendDecoded(doc, *element, stream, " ", outcome);
      }
    } else {
      FailContents("ReadContents", "Contents is neither a stream nor an array");
    }
    if (!outcome.failure.IsEmpty()) throw outcome.failure;
  });
  if (read && !outcome.damage.IsEmpty() && doc && doc->ErrorRecord()) {
    detail::KeepFirst(*doc->ErrorRecord(), outcome.damage);
  }
  return read;
}

bool CPDFPage::WriteContents(const CPDFStream& stream) {
  ObjectTable* doc = GetDoc();
  return PageBoundary(doc, "WriteContents", [&] {
    auto fail = [] { ThrowPDF(kModule, "WriteContents", CPDFException::kInternal, "content not stored"); };
    CPDFObjRef ref;
    CPDFObject* contents = ContentsOf(*this, doc, ref, "WriteContents");
    if (contents && !dynamic_cast<CPDFStream*>(contents) && !dynamic_cast<CPDFArray*>(contents)) {
      FailContents("WriteContents", "Contents is neither a stream nor an array");
    }
    if (ref.IsValid() && (!doc || !doc->UpdateObj(ref))) fail();
    // The copy is made first: a failing copy leaves the content as it was.
    std::unique_ptr<CPDFStream> fresh(new CPDFStream(doc));
    if (!stream.CopyTo(fresh.get(), doc, stream.GetDoc())) fail();
    if (auto* single = dynamic_cast<CPDFStream*>(contents)) {
      if (!single->Adopt(doc, fresh.get())) fail();
      return;
    }
    if (auto* array = dynamic_cast<CPDFArray*>(contents)) {
      // Without the document: the streams stay, only the references go.
      for (int32_t i = array->Count() - 1; i >= 0; --i) array->RemoveObj(nullptr, i);
      if (!array->Push_Back(doc, fresh.release(), true)) fail();
      return;
    }
    if (!Set_Contents(fresh.release(), true)) fail();
  });
}

}  // namespace koyo
