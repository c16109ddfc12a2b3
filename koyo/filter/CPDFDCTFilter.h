// DCTDecode: baseline JPEG through libjpeg (6b interface). Decoding gives the
// rows in the library's default output colour space at 8 bits per sample;
// data that ends early keeps the rows the library produced, with the damage
// noted. Encoding reads Width, Height, BitsPerComponent (8) and ColorSpace
// (DeviceGray, DeviceRGB or DeviceCMYK) from the stream's dictionary and
// writes an Adobe marker instead of JFIF.
#pragma once
#include "koyo/filter/CPDFFilter.h"

namespace koyo {

class CPDFDCTFilter : public CPDFFilter {
public:
  // The quality scale of the standard quantisation tables, in percent
  // (limited to 0..5000; 100 gives the standard tables).
  static constexpr int32_t kDefaultQualityScale = 50;

  explicit CPDFDCTFilter(int32_t qualityScale = kDefaultQualityScale) : qualityScale_(qualityScale) {}

  const char* Module() const override { return "CPDFDCTFilter"; }
  const char* Name() const override { return "DCTDecode"; }
  void DecodeBytes(const FilterInput& in, FilterOutput& out, FilterCall& call) const override;
  void EncodeBytes(const FilterInput& in, FilterOutput& out, FilterCall& call, CPDFDict* outParms) const override;

private:
  int32_t qualityScale_;
};

}  // namespace koyo
