// ASCII85Decode: groups of five base-85 digits ("!" to "u") for four bytes,
// "z" for four zero bytes, "~>" at the end (the end of the input is
// accepted too); a last group of two to four digits gives one to three bytes.
#pragma once
#include "koyo/filter/CPDFFilter.h"

namespace koyo {

class CPDFASCII85Filter : public CPDFFilter {
public:
  const char* Module() const override { return "CPDFASCII85Filter"; }
  const char* Name() const override { return "ASCII85Decode"; }
  void DecodeBytes(const FilterInput& in, FilterOutput& out, FilterCall& call) const override;
  // Without line breaks, "z" for a zero group, then "~>".
  void EncodeBytes(const FilterInput& in, FilterOutput& out, FilterCall& call, CPDFDict* outParms) const override;
};

}  // namespace koyo
