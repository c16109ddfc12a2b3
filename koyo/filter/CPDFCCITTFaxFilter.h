// CCITTFaxDecode: Group 3 (K >= 0) and Group 4 (K < 0) fax coding, done by
// libtiff on a TIFF file in memory. Decoding on a stream leaves the samples
// as libtiff gives them (1 is black) and, unless BlackIs1 is true, turns the
// stream's Decode array round so that they read the PDF way; decoding bare
// data inverts the samples instead. Encoding reads Width, Height and
// BitsPerComponent (1) from the stream's dictionary and fills the decode
// parameters (K, Columns, BlackIs1).
#pragma once
#include "koyo/filter/CPDFFilter.h"

namespace koyo {

class CPDFCCITTFaxFilter : public CPDFFilter {
public:
  // K for encoding: -1 Group 4, 0 one-dimensional Group 3, > 0 two-dimensional Group 3.
  explicit CPDFCCITTFaxFilter(int32_t k = -1) : k_(k) {}

  const char* Module() const override { return "CPDFCCITTFaxFilter"; }
  const char* Name() const override { return "CCITTFaxDecode"; }
  void DecodeBytes(const FilterInput& in, FilterOutput& out, FilterCall& call) const override;
  void EncodeBytes(const FilterInput& in, FilterOutput& out, FilterCall& call, CPDFDict* outParms) const override;
  void MatchSlotMeaning(const FilterInput& in, FilterOutput& out) const override;

protected:
  void AfterDecode(CPDFStream& stream, const CPDFDict* parms) const override;
  void AfterEncode(CPDFStream& stream) const override;

private:
  int32_t k_;
};

}  // namespace koyo
