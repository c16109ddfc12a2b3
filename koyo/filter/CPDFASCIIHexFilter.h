// ASCIIHexDecode: two hexadecimal digits per byte, whitespace ignored, ">"
// ends the data (not required); a lone last digit is completed with 0.
#pragma once
#include "koyo/filter/CPDFFilter.h"

namespace koyo {

class CPDFASCIIHexFilter : public CPDFFilter {
public:
  const char* Module() const override { return "CPDFASCIIHexFilter"; }
  const char* Name() const override { return "ASCIIHexDecode"; }
  void DecodeBytes(const FilterInput& in, FilterOutput& out, FilterCall& call) const override;
  // Uppercase digits without whitespace, then ">".
  void EncodeBytes(const FilterInput& in, FilterOutput& out, FilterCall& call, CPDFDict* outParms) const override;
};

}  // namespace koyo
