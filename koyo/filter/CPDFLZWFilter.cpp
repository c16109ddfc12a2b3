#include "koyo/filter/CPDFLZWFilter.h"

#include <cstring>
#include <memory>
#include <vector>

#include "koyo/filter/FilterParams.h"
#include "koyo/filter/Predictor.h"

namespace koyo {

namespace {

constexpr int kClear = 256;
constexpr int kEnd = 257;
constexpr int kTableSize = 4096;

// The string table: each code is a known code (prefix) plus one byte.
struct LZWTable {
  uint16_t prefix[kTableSize];
  uint8_t last[kTableSize];
  uint8_t first[kTableSize];
  uint16_t length[kTableSize];
  int next = 258;

  LZWTable() {
    for (int c = 0; c < 256; ++c) {
      prefix[c] = 0;
      last[c] = first[c] = static_cast<uint8_t>(c);
      length[c] = 1;
    }
  }
  // Writes the string of code (a known code) into out.
  void Put(int code, FilterOutput& out) const {
    size_t n = length[code];
    uint8_t* end = out.Extend(n) + n;
    for (int c = code; n > 0; c = prefix[c], --n) *--end = last[c];
  }
  void Add(int prefixCode, uint8_t byte) {
    if (next >= kTableSize) return;  // a full table stays as it is until a clear code
    prefix[next] = static_cast<uint16_t>(prefixCode);
    last[next] = byte;
    first[next] = first[prefixCode];
    length[next] = static_cast<uint16_t>(length[prefixCode] + 1);
    ++next;
  }
};

// Reads codes of a given width, most significant bit first.
class CodeReader {
public:
  CodeReader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}
  // The next code, or -1 at the end of the input.
  int Next(int width) {
    while (bits_ < width) {
      if (at_ == size_) return -1;
      buffer_ = buffer_ << 8 | bytes_[at_++];
      bits_ += 8;
    }
    bits_ -= width;
    return static_cast<int>((buffer_ >> bits_) & ((1u << width) - 1));
  }
  size_t Position() const { return at_; }

private:
  const uint8_t* bytes_;
  size_t size_;
  size_t at_ = 0;
  uint32_t buffer_ = 0;
  int bits_ = 0;
};

}  // namespace

void CPDFLZWFilter::Expand(const uint8_t* bytes, size_t size, bool earlyChange, FilterOutput& out,
                           FilterCall& call) {
  auto table = std::make_unique<LZWTable>();
  CodeReader reader(bytes, size);
  int width = 9;
  int previous = -1;
  for (;;) {
    call.Tick(reader.Position(), size);
    int code = reader.Next(width);
    if (code < 0 || code == kEnd) return;  // an end code is not required
    if (code == kClear) {
      table->next = 258;
      width = 9;
      previous = -1;
      continue;
    }
    if (previous < 0) {
      if (code > 255) {
        call.NoteDamage("invalid LZW code");
        return;
      }
      table->Put(code, out);
    } else if (code < table->next) {
      table->Put(code, out);
      table->Add(previous, table->first[code]);
    } else if (code == table->next && table->next < kTableSize) {
      table->Add(previous, table->first[previous]);
      table->Put(code, out);
    } else {
      call.NoteDamage("invalid LZW code");
      return;
    }
    previous = code;
    // The width covers the next code to be added (one early with EarlyChange).
    int coming = table->next + (earlyChange ? 1 : 0);
    width = coming >= 2048 ? 12 : coming >= 1024 ? 11 : coming >= 512 ? 10 : 9;
  }
}

void CPDFLZWFilter::DecodeBytes(const FilterInput& in, FilterOutput& out, FilterCall& call) const {
  PredictorParams predictor = PredictorParams::Read(in, call);
  bool earlyChange = IntParam(in.parms, in.doc, "EarlyChange", 1, call) != 0;
  Expand(in.data, in.size, earlyChange, out, call);
  UndoPredictor(predictor, out, call);
}

}  // namespace koyo
