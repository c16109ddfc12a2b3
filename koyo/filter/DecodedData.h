// A stream's data decoded through its filters without changing the stream:
// what readers of cross-reference streams, object streams, content streams
// and fonts use. The stream's own bytes and dictionary stay as they are, so a
// stream of an open document is not marked as changed.
#pragma once
#include <cstddef>
#include <cstdint>

#include "koyo/filter/FilterOutput.h"
#include "koyo/filter/FilterRun.h"
#include "koyo/object/CPDFException.h"

namespace koyo {

class CPDFStream;

enum class DecodeResult {
  kDecoded,       // every filter applied
  kDamaged,       // every filter applied, but damage was met: record says where
  kNotDecodable,  // stopped at a filter nobody decodes here (record: User Error)
  kFailed,        // a filter failed (record holds the failure); no bytes
};

struct DecodedData {
  DecodeResult result = DecodeResult::kFailed;
  // The decoded bytes; for kNotDecodable the bytes as far as they were decoded.
  FilterOutput bytes{0, "CPDFStream", "DecodeStreamData"};
  // How many filters were applied.
  size_t applied = 0;
  CPDFException record;

  bool Usable() const { return result == DecodeResult::kDecoded || result == DecodeResult::kDamaged; }
  const char* Data() const { return reinterpret_cast<const char*>(bytes.Data()); }
  size_t Size() const { return bytes.Size(); }
};

// Decodes the stream's bytes through every filter of its Filter entry.
// Samples of a CCITT image come out in the PDF sense (0 is black unless
// BlackIs1), where decoding the stream in place turns its Decode array instead.
DecodedData DecodeStreamData(const CPDFStream& stream, const FilterRun& run = {});

// Replaces the stream's bytes by bytes encoded through the filters its Filter
// entry lists (last first, each with its DecodeParms), so that decoding gives
// bytes back. False (stream unchanged, error filled) when a listed filter
// cannot encode (LZWDecode, JBIG2Decode, JPXDecode) or encoding fails.
bool SetEncodedData(CPDFStream& stream, const char* bytes, int64_t length, CPDFException* error,
                    const FilterRun& run = {});

}  // namespace koyo
