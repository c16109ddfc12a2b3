// LZWDecode: variable-length codes of 9 to 12 bits (256 clears the table, 257
// ends the data), the code width growing one code early unless EarlyChange
// is 0, with the same predictors as FlateDecode. Decoding only.
#pragma once
#include "koyo/filter/CPDFFilter.h"

namespace koyo {

class CPDFLZWFilter : public CPDFFilter {
public:
  const char* Module() const override { return "CPDFLZWFilter"; }
  const char* Name() const override { return "LZWDecode"; }
  bool CanEncode() const override { return false; }
  void DecodeBytes(const FilterInput& in, FilterOutput& out, FilterCall& call) const override;

  // Decodes without a predictor.
  static void Expand(const uint8_t* bytes, size_t size, bool earlyChange, FilterOutput& out, FilterCall& call);
};

}  // namespace koyo
