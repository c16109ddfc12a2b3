// Reading cross-reference streams: a section whose entries are fixed-width
// binary fields of a stream, and whose stream dictionary is the section's
// trailer. Also the stream a classic section names with XRefStm (a file that
// older readers read through its table and newer ones through both).
#include "koyo/document/XRefStream.h"

#include <cstring>
#include <limits>
#include <memory>

#include "koyo/document/CPDFDoc.h"
#include "koyo/document/StreamBytes.h"
#include "koyo/object/CPDFArray.h"
#include "koyo/object/CPDFException.h"
#include "koyo/object/CPDFName.h"
#include "koyo/object/CPDFNumber.h"
#include "koyo/object/CPDFStream.h"
#include "koyo/object/NumberText.h"
#include "koyo/object/ObjectReader.h"
#include "koyo/object/StreamLoad.h"

namespace koyo {

namespace {

constexpr const char* kModule = "CPDFXRef";
constexpr const char* kMethod = "Serialize";
// Widest field: an offset of 64 bits.
constexpr int32_t kMaxFieldWidth = 8;

[[noreturn]] void Fail(const char* factor) { ThrowPDF(kModule, kMethod, CPDFException::kInvalidFormat, factor); }

// A direct or indirect integer of dict; false when missing or not a number.
bool IntValue(const CPDFDict& dict, const char* key, int64_t& value) {
  CPDFObject* v = dict.GetValue(nullptr, key);
  if (!v || !v->IsType(CPDFObject::kAnyNumber)) return false;
  value = static_cast<CPDFNumber*>(v)->GetInt();
  return true;
}

// The numbers of an array entry of dict (direct elements only).
bool IntArray(const CPDFDict& dict, const char* key, std::vector<int64_t>& values) {
  CPDFObject* v = dict.GetValue(nullptr, key);
  if (!v || !v->IsType(CPDFObject::kArray)) return false;
  const auto& array = *static_cast<CPDFArray*>(v);
  for (int32_t i = 0; i < array.Count(); ++i) {
    CPDFObject* e = array.GetObj(nullptr, i);
    if (!e || !e->IsType(CPDFObject::kAnyNumber)) return false;
    values.push_back(static_cast<CPDFNumber*>(e)->GetInt());
  }
  return true;
}

uint64_t Field(const unsigned char* p, int64_t width) {
  uint64_t v = 0;
  for (int64_t i = 0; i < width; ++i) v = (v << 8) | p[i];
  return v;
}

// Keys of a cross-reference stream's dictionary that describe the stream
// itself; the rest is the section's trailer.
bool StreamOnlyKey(const CPDFName& key) {
  for (const char* k : {"Type", "W", "Index", "Length", "Filter", "DecodeParms", "F", "FFilter", "FDecodeParms", "DL"}) {
    if (key == k) return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<CPDFStream> ReadXRefStreamObject(CPDFDoc* doc, StreamLoad& in) {
  char number[StreamLoad::kTokenSize];
  char generation[StreamLoad::kTokenSize];
  char keyword[StreamLoad::kTokenSize];
  if (!in.GetToken(number, sizeof number) || !in.GetToken(generation, sizeof generation) ||
      !in.GetToken(keyword, sizeof keyword)) {
    Fail("ioerror");
  }
  if (std::strcmp(keyword, "obj") != 0) {
    ThrowPDFFormat(kModule, kMethod, CPDFException::kInvalidFormat, "invalidtoken: %s", number);
  }
  std::unique_ptr<CPDFObject> obj = ReadObject(doc, in, nullptr);
  auto* stream = dynamic_cast<CPDFStream*>(obj.get());
  if (!stream) Fail("not a cross-reference stream");
  CPDFObject* type = stream->GetValue(nullptr, "Type");
  if (!type || !type->IsType(CPDFObject::kName) || !(*static_cast<CPDFName*>(type) == "XRef")) {
    Fail("not a cross-reference stream");
  }
  obj.release();
  return std::unique_ptr<CPDFStream>(stream);
}

void CPDFXRef::SerializeStream(const CPDFStream& stream, int64_t position, bool fillOnly) {
  std::vector<int64_t> widths;
  if (!IntArray(stream, "W", widths) || widths.size() < 3) Fail("invalid W");
  int64_t entryWidth = 0;
  for (size_t i = 0; i < 3; ++i) {
    if (widths[i] < 0 || widths[i] > kMaxFieldWidth) Fail("invalid W");
    entryWidth += widths[i];
  }
  if (entryWidth == 0) Fail("invalid W");
  int64_t size = 0;
  if (!IntValue(stream, "Size", size) || size < 0) Fail("invalid Size");
  std::vector<int64_t> index;
  if (stream.HasKey("Index")) {
    if (!IntArray(stream, "Index", index) || index.size() % 2 != 0) Fail("invalid Index");
  } else {
    index = {0, size};
  }
  std::string data;
  std::string why;
  if (!DecodedStreamBytes(stream, data, why)) Fail(why.c_str());

  if (!fillOnly) position_ = position;
  const auto* p = reinterpret_cast<const unsigned char*>(data.data());
  int64_t left = static_cast<int64_t>(data.size()) / entryWidth;
  const int64_t maxNumber = std::numeric_limits<int32_t>::max();
  for (size_t run = 0; run < index.size() && left > 0; run += 2) {
    int64_t first = index[run];
    int64_t count = index[run + 1];
    if (first < 0 || count < 0 || first > maxNumber) Fail("invalid Index");
    for (int64_t n = first; n < first + count && left > 0 && n <= maxNumber; ++n, --left, p += entryWidth) {
      // A missing type field means an object of its own.
      uint64_t type = widths[0] ? Field(p, widths[0]) : 1;
      uint64_t second = Field(p + widths[0], widths[1]);
      uint64_t third = Field(p + widths[0] + widths[1], widths[2]);
      int32_t number = static_cast<int32_t>(n);
      if (number > count_) count_ = number;
      if (number == 0) {
        if (!fillOnly && type == 0) freeHead_ = second > static_cast<uint64_t>(maxNumber) ? 0 : static_cast<int32_t>(second);
        continue;
      }
      // Other types are reserved: such an object reads as null.
      if (type > 2) continue;
      if (fillOnly) {
        // XRefStm: the table's own entries in use come first.
        const XRefEntry* existing = entries_.Find(number);
        if (existing && existing->inUse) continue;
      }
      XRefEntry& e = entries_[number];
      e.objNum = number;
      e.inUse = type != 0;
      e.stream = 0;
      if (type == 2) {
        e.genNum = 0;
        e.stream = second > static_cast<uint64_t>(maxNumber) ? 0 : static_cast<int32_t>(second);
        e.offset = static_cast<int64_t>(std::min<uint64_t>(third, maxNumber));
        if (e.stream == 0) e.inUse = 0;
      } else {
        e.genNum = static_cast<int32_t>(std::min<uint64_t>(widths[2] ? third : 0, 65535));
        e.offset = static_cast<int64_t>(std::min<uint64_t>(second, std::numeric_limits<int64_t>::max()));
      }
    }
  }
  if (size - 1 > count_ && size - 1 <= maxNumber) count_ = static_cast<int32_t>(size - 1);
}

void CPDFTrailer::FromStream(CPDFDoc* doc, const CPDFStream& stream, int64_t position) {
  Attach(doc);
  dict_.Clear();
  for (auto it = stream.begin(); it != stream.end(); ++it) {
    if (!it->value || StreamOnlyKey(it->key)) continue;
    CPDFAtom* copy = CopyKeepingReferences(it->value);
    if (!copy || !dict_.Insert(it->key, copy)) Fail("CPDFTrailer::FromStream()");
  }
  startXRef_ = position;
  fromStream_ = true;
}

}  // namespace koyo
