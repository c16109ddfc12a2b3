// Shared by the filter fuzz targets: run one filter's decoding over bytes
// with parameters taken from the first input bytes, under a small decoded
// size limit, and check what every decoding promises: a failure says which
// filter failed, damage is only ever Invalid Format, the output stays within
// the limit.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "koyo/filter/CPDFFilter.h"
#include "koyo/object/CPDFDict.h"
#include "koyo/object/CPDFException.h"
#include "koyo/object/CPDFInt.h"

namespace koyo::fuzz {

// The decoded size limit of the targets: large enough for real data, small
// enough that a bomb is stopped quickly.
inline constexpr int64_t kFuzzLimit = 16 << 20;

// Reads parameter bytes off the front of the input.
class ParamBytes {
public:
  ParamBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
  const uint8_t* Rest() const { return data_ + at_; }
  size_t RestSize() const { return size_ - at_; }

private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

inline void SetInt(CPDFDict& dict, const char* key, int32_t value) { dict.Insert(key, new CPDFInt(value)); }

// Decodes bytes with filter; returns the output (empty on failure).
inline std::vector<uint8_t> RunDecode(const CPDFFilter& filter, const std::vector<uint8_t>& bytes,
                                      const CPDFDict* parms, const CPDFDict* image) {
  FilterRun run;
  run.maxDecodedSize = kFuzzLimit;
  FilterCall call(filter.Module(), "Decode", run);
  FilterOutput out(kFuzzLimit, filter.Module(), "Decode");
  FilterInput in{bytes.data(), bytes.size(), parms, image, nullptr};
  try {
    filter.DecodeBytes(in, out, call);
  } catch (const CPDFException& failure) {
    Check(!failure.Module.empty() && failure.Type != CPDFException::kNone, "a failure names its filter",
          failure.Factor);
    return {};
  }
  Check(out.Size() <= static_cast<size_t>(kFuzzLimit), "output within the limit");
  Check(call.Damage().IsEmpty() || call.Damage().Type == CPDFException::kInvalidFormat,
        "damage is Invalid Format", call.Damage().Factor);
  return std::vector<uint8_t>(out.Data(), out.Data() + out.Size());
}

// Encodes bytes with filter and checks that decoding gives them back.
inline void CheckRoundTrip(const CPDFFilter& filter, const std::vector<uint8_t>& bytes, const CPDFDict* parms,
                           const CPDFDict* image) {
  FilterCall call(filter.Module(), "Encode", FilterRun{});
  FilterOutput out(INT64_MAX, filter.Module(), "Encode");
  FilterInput in{bytes.data(), bytes.size(), parms, image, nullptr};
  filter.EncodeBytes(in, out, call, nullptr);
  std::vector<uint8_t> encoded(out.Data(), out.Data() + out.Size());
  Check(RunDecode(filter, encoded, parms, image) == bytes, "encoded data decodes to the same bytes",
        filter.Module());
}

}  // namespace koyo::fuzz
