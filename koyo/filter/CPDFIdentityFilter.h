// The Crypt filter with the Identity crypt filter: the bytes stay as they are.
#pragma once
#include "koyo/filter/CPDFFilter.h"

namespace koyo {

class CPDFIdentityFilter : public CPDFFilter {
public:
  const char* Module() const override { return "CPDFIdentityFilter"; }
  const char* Name() const override { return "Crypt"; }
  void DecodeBytes(const FilterInput& in, FilterOutput& out, FilterCall&) const override {
    out.Append(in.data, in.size);
  }
  void EncodeBytes(const FilterInput& in, FilterOutput& out, FilterCall&, CPDFDict*) const override {
    out.Append(in.data, in.size);
  }
};

}  // namespace koyo
