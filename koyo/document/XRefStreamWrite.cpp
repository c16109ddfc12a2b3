// Writing a section as a cross-reference stream, the form an update takes
// when the section before it was one: an object of its own that lists every
// entry of the section (itself included) in binary fields and carries the
// trailer's entries, then "startxref" and the end marker.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "koyo/document/CPDFDoc.h"
#include "koyo/filter/CPDFFlateFilter.h"
#include "koyo/filter/FilterCall.h"
#include "koyo/filter/FilterOutput.h"
#include "koyo/filter/Predictor.h"
#include "koyo/object/CPDFNumber.h"
#include "koyo/object/ObjectWriter.h"
#include "koyo/object/StreamSave.h"

namespace koyo {

namespace {

// One row of the cross-reference stream before it is packed: the object number, the entry type,
// and the two fields that type uses. Free rows carry the entry's offset (never below 0) and its
// generation, type 1 the offset and generation, and type 2 the object stream's number and the
// place stored in offset.
struct StreamEntry {
  int32_t number;
  uint8_t type;  // 0 free, 1 at an offset, 2 in an object stream
  uint64_t second;
  uint64_t third;
};

// The fewest bytes, from 1 to 8, that hold value, so zero still takes one byte. Example: 0x1234
// gives n = 2, since 0x1234 >> 8 is 0x12 and 0x1234 >> 16 is 0.
int32_t BytesFor(uint64_t value) {
  int32_t n = 1;
  while (n < 8 && (value >> (8 * n)) != 0) ++n;
  return n;
}

void PutField(std::string& data, uint64_t value, int32_t width) {
  // Big-endian, most significant byte first. A value wider than width would lose its high bytes,
  // but every width comes from BytesFor of the largest value in its column.
  for (int32_t i = width - 1; i >= 0; --i) data.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Keys the writer sets itself.
bool WriterKey(const CPDFName& key) {
  // These keys are written from the section itself, or Prev from the trailer's offset, so copying
  // them from the trailer as well would give the dictionary duplicate keys.
  for (const char* k : {"Size", "Prev", "Type", "W", "Index", "Length", "Filter", "DecodeParms", "XRefStm"}) {
    if (key == k) return true;
  }
  return false;
}

// The rows compressed as writers usually store them: each row takes the PNG
// Up filter (the difference from the row above, which leaves runs of zeros
// where offsets change little), then Flate.
std::string CompressRows(const std::string& rows, int32_t rowWidth) {
  PredictorParams params;
  params.predictor = 12;
  // Columns must equal the row width written in DecodeParms below, or a reader would difference
  // against the wrong bytes and shift every row.
  params.columns = rowWidth;
  FilterCall call("CPDFDoc", "Serialize", FilterRun{});
  FilterOutput predicted(INT64_MAX, "CPDFDoc", "Serialize");
  ApplyPredictor(params, reinterpret_cast<const uint8_t*>(rows.data()), rows.size(), predicted, call);
  FilterOutput packed(INT64_MAX, "CPDFDoc", "Serialize");
  CPDFFlateFilter::Deflate(predicted.Data(), predicted.Size(), packed, call);
  return std::string(reinterpret_cast<const char*>(packed.Data()), packed.Size());
}

}  // namespace

// One past the highest number known anywhere: the written section's count, the trailer's Size
// minus one, and every loaded section's count, capped at INT32_MAX. Example: Size 120 and section
// counts 119 and 125 give 126.
int32_t CPDFDoc::XRefStreamNumber(const CPDFXRef& written) const {
  int64_t highest = written.Count();
  if (CPDFObject* size = GetTrailer()->GetDict().GetValue(nullptr, "Size");
      size && size->IsType(CPDFObject::kAnyNumber)) {
    highest = std::max<int64_t>(highest, static_cast<CPDFNumber*>(size)->GetInt() - 1);
  }
  for (const auto& section : xrefs_) highest = std::max<int64_t>(highest, section->Count());
  return static_cast<int32_t>(std::min<int64_t>(highest + 1, INT32_MAX));
}

void CPDFDoc::WriteXRefStream(StreamSave& out, const CPDFXRef& written, int64_t position, int32_t number) {
  std::vector<StreamEntry> entries;
  // Object 0 heads the free list with generation 65535, whatever the written section holds for it.
  entries.push_back({0, 0, static_cast<uint64_t>(written.GetFreeHead()), 65535});
  for (const auto& [n, e] : written.GetEntries()) {
    // Skipped are object 0, already added; numbers past Count; and the stream's own number, which
    // is added below with the position it is really written at.
    if (n < 1 || n > written.Count() || n == number) continue;
    if (!e.inUse) {
      entries.push_back({n, 0, static_cast<uint64_t>(std::max<int64_t>(e.offset, 0)), static_cast<uint64_t>(e.genNum)});
    } else if (e.stream) {
      entries.push_back({n, 2, static_cast<uint64_t>(e.stream), static_cast<uint64_t>(e.offset)});
    } else {
      entries.push_back({n, 1, static_cast<uint64_t>(e.offset), static_cast<uint64_t>(e.genNum)});
    }
  }
  entries.push_back({number, 1, static_cast<uint64_t>(position), 0});
  // Ascending numbers let the run building below join consecutive numbers into one Index pair.
  std::sort(entries.begin(), entries.end(), [](const StreamEntry& a, const StreamEntry& b) { return a.number < b.number; });

  uint64_t maxSecond = 0;
  uint64_t maxThird = 0;
  for (const StreamEntry& e : entries) {
    maxSecond = std::max(maxSecond, e.second);
    maxThird = std::max(maxThird, e.third);
  }
  // The type column is always one byte, as the W array below says; only the other two widths
  // depend on the data.
  const int32_t w2 = BytesFor(maxSecond);
  const int32_t w3 = BytesFor(maxThird);
  std::string data;
  data.reserve(entries.size() * static_cast<size_t>(1 + w2 + w3));
  std::vector<std::pair<int32_t, int32_t>> runs;  // first, count
  for (const StreamEntry& e : entries) {
    // A number that continues the last run extends it. Example: numbers 0, 1, 2, 5, 6 give runs
    // (0, 3) and (5, 2), written as /Index [0 3 5 2].
    if (!runs.empty() && runs.back().first + runs.back().second == e.number) {
      ++runs.back().second;
    } else {
      runs.push_back({e.number, 1});
    }
    data.push_back(static_cast<char>(e.type));
    PutField(data, e.second, w2);
    PutField(data, e.third, w3);
  }

  out.WriteInt(number).WriteString(" 0 obj").Apply(EndLine);
  out.WriteString("<<").Apply(EndLine);
  out.WriteString("/Type /XRef").Apply(EndLine);
  // Size is one past the stream's own number, which covers every entry only when number is the
  // highest.
  out.WriteString("/Size ").WriteInt(static_cast<int64_t>(number) + 1).Apply(EndLine);
  out.WriteString("/W [1 ").WriteInt(w2).Put(' ').WriteInt(w3).Put(']').Apply(EndLine);
  out.WriteString("/Index [");
  for (size_t i = 0; i < runs.size(); ++i) {
    if (i) out.Put(' ');
    out.WriteInt(runs[i].first).Put(' ').WriteInt(runs[i].second);
  }
  out.Put(']').Apply(EndLine);
  const int32_t rowWidth = 1 + w2 + w3;
  // The rows are replaced by their compressed form here, so Length below is the size of the bytes
  // actually written.
  data = CompressRows(data, rowWidth);
  out.WriteString("/Filter /FlateDecode").Apply(EndLine);
  out.WriteString("/DecodeParms << /Columns ").WriteInt(rowWidth).WriteString(" /Predictor 12 >>").Apply(EndLine);
  out.WriteString("/Length ").WriteInt(static_cast<int64_t>(data.size())).Apply(EndLine);
  const CPDFTrailer& trailer = *GetTrailer();
  // Prev is written only when the trailer had one and its offset is not negative.
  if (trailer.GetDict().HasKey("Prev") && trailer.GetPrevOffset() >= 0) {
    out.WriteString("/Prev ").WriteInt(trailer.GetPrevOffset()).Apply(EndLine);
  }
  for (auto it = trailer.GetDict().begin(); it != trailer.GetDict().end(); ++it) {
    if (!it->value || WriterKey(it->key)) continue;
    out.Put('/');
    EncodeNameBytes(out, it->key.c_str(), it->key.Length());
    out.Put(' ');
    WriteObject(out, it->value, nullptr);
    out.Apply(EndLine);
  }
  out.WriteString(">>").Apply(EndLine);
  out.WriteString("stream").Apply(EndLine);
  out.Write(data.data(), static_cast<int64_t>(data.size()));
  out.Apply(EndLine);
  out.WriteString("endstream").Apply(EndLine);
  out.WriteString("endobj").Apply(EndLine);
  // startxref points at position, the offset this stream object is recorded at in its own type 1
  // entry.
  out.WriteString("startxref").Apply(EndLine);
  out.WriteInt(position).Apply(EndLine);
  out.WriteString("%%EOF").Apply(EndLine);
}

}  // namespace koyo
