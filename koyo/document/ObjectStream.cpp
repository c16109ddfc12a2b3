// Objects kept in object streams: the stream is loaded like any object, its
// bytes decoded once, and each object it holds is read from them when it is
// first asked for.
#include <cstring>
#include <memory>

#include "koyo/document/CPDFDoc.h"
#include "koyo/document/StreamBytes.h"
#include "koyo/object/CPDFException.h"
#include "koyo/object/CPDFNumber.h"
#include "koyo/object/CPDFStream.h"
#include "koyo/object/NumberText.h"
#include "koyo/object/ObjectReader.h"
#include "koyo/object/StrLoad.h"

namespace koyo {

namespace {

constexpr const char* kDoc = "CPDFDoc";

[[noreturn]] void Fail(const char* factor) { ThrowPDF(kDoc, "LoadObj", CPDFException::kInvalidFormat, factor); }

int64_t IntOf(const CPDFDict& dict, const char* key) {
  CPDFObject* v = dict.GetValue(nullptr, key);
  return v && v->IsType(CPDFObject::kAnyNumber) ? static_cast<CPDFNumber*>(v)->GetInt() : -1;
}

}  // namespace

const CPDFDoc::ObjectStreamData& CPDFDoc::ObjectStreamIn(int32_t number) {
  if (auto it = objectStreams_.find(number); it != objectStreams_.end()) return it->second;
  // Bounded: a file with many object streams keeps only the recent ones.
  if (objectStreams_.size() >= kObjectStreamCache) objectStreams_.clear();

  CPDFObjRef streamRef(number, 0);
  auto* stream = dynamic_cast<CPDFStream*>(GetObjIn(streamRef));
  if (!stream) Fail("object stream missing");
  ObjectStreamData parsed;
  std::string why;
  if (!DecodedStreamBytes(*stream, parsed.bytes, why)) Fail(why.c_str());
  const int64_t count = IntOf(*stream, "N");
  const int64_t first = IntOf(*stream, "First");
  // The stream's object is no longer needed once its bytes are decoded.
  CPDFBody* holder = nullptr;
  if (FindObj(streamRef, false, &holder) && holder != GetBody()) {
    std::unique_ptr<CPDFObject> dropped(holder->DetachObj(streamRef));
  }
  if (count < 0 || first < 0 || first > static_cast<int64_t>(parsed.bytes.size())) Fail("invalid object stream");

  StrLoad in;
  in.Open(parsed.bytes.data(), first);
  char token[StreamLoad::kTokenSize];
  for (int64_t i = 0; i < count; ++i) {
    if (!in.GetToken(token, sizeof token)) break;
    int32_t objNum = TextToLong32(token);
    if (!in.GetToken(token, sizeof token)) break;
    int64_t offset = TextToLong32(token);
    if (objNum <= 0 || offset < 0 || first + offset > static_cast<int64_t>(parsed.bytes.size())) continue;
    parsed.objects.push_back({objNum, first + offset});
  }
  return objectStreams_.emplace(number, std::move(parsed)).first->second;
}

std::unique_ptr<CPDFObject> CPDFDoc::LoadCompressedIn(const CPDFObjRef& ref, const XRefEntry& entry) {
  const ObjectStreamData& data = ObjectStreamIn(entry.stream);
  // The index should name the object; a writer that numbered them otherwise
  // is still read by the numbers the stream lists.
  int64_t at = -1;
  if (entry.offset >= 0 && entry.offset < static_cast<int64_t>(data.objects.size()) &&
      data.objects[static_cast<size_t>(entry.offset)].number == ref.GetObjNum()) {
    at = data.objects[static_cast<size_t>(entry.offset)].offset;
  } else {
    for (const auto& o : data.objects) {
      if (o.number == ref.GetObjNum()) at = o.offset;
    }
  }
  if (at < 0) {
    ThrowPDFFormat(kDoc, "LoadObj", CPDFException::kInvalidFormat, "invalidobjref: %d %d", ref.GetObjNum(),
                   ref.GetGenNum());
  }
  StrLoad in;
  in.Open(data.bytes.data(), static_cast<int64_t>(data.bytes.size()));
  if (in.Seek(at) != 0) Fail("ioerror");
  std::unique_ptr<CPDFObject> obj = ReadObject(this, in, nullptr);
  if (!obj) Fail("ioerror");
  if (dynamic_cast<CPDFStream*>(obj.get())) Fail("stream in an object stream");
  return obj;
}

}  // namespace koyo
