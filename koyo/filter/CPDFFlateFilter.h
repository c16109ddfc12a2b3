// FlateDecode: zlib data, with an optional predictor (DecodeParms Predictor).
// Decoding keeps what inflated before damage (a cut stream, a bad checksum,
// corrupt data) and notes the damage; it never reads past its input.
#pragma once
#include "koyo/filter/CPDFFilter.h"

namespace koyo {

class CPDFFlateFilter : public CPDFFilter {
public:
  const char* Module() const override { return "CPDFFlateFilter"; }
  const char* Name() const override { return "FlateDecode"; }
  void DecodeBytes(const FilterInput& in, FilterOutput& out, FilterCall& call) const override;
  // Applies the predictor of in.parms, then deflates at the default level.
  void EncodeBytes(const FilterInput& in, FilterOutput& out, FilterCall& call, CPDFDict* outParms) const override;

  // Inflates without a predictor.
  static void Inflate(const uint8_t* bytes, size_t size, FilterOutput& out, FilterCall& call);
  // Deflates at the given zlib level.
  static void Deflate(const uint8_t* bytes, size_t size, FilterOutput& out, FilterCall& call, int level = -1);
};

}  // namespace koyo
