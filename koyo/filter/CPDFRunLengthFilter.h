// RunLengthDecode: a length byte L, then L + 1 literal bytes (L < 128) or
// one byte repeated 257 - L times (L > 128); 128 ends the data. A run cut
// by the end of the input is dropped.
#pragma once
#include "koyo/filter/CPDFFilter.h"

namespace koyo {

class CPDFRunLengthFilter : public CPDFFilter {
public:
  const char* Module() const override { return "CPDFRunLengthFilter"; }
  const char* Name() const override { return "RunLengthDecode"; }
  void DecodeBytes(const FilterInput& in, FilterOutput& out, FilterCall& call) const override;
  // Three or more equal bytes become repeat runs (at most 128 bytes each, a
  // remainder of one or two too); other bytes literal runs of at most 128;
  // then 128.
  void EncodeBytes(const FilterInput& in, FilterOutput& out, FilterCall& call, CPDFDict* outParms) const override;
};

}  // namespace koyo
