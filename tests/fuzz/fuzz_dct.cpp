// Fuzz target: DCTDecode on arbitrary bytes (libjpeg behind the filter's
// error handling), with ColorTransform from the first byte.
#include "FilterFuzz.h"
#include "koyo/filter/CPDFDCTFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace koyo;
  using namespace koyo::fuzz;
  static const CPDFDCTFilter dct;
  ParamBytes params(data, size);
  CPDFDict parms;
  SetInt(parms, "ColorTransform", static_cast<int32_t>(params.Next() % 3) - 1);
  std::vector<uint8_t> bytes(params.Rest(), params.Rest() + params.RestSize());
  RunDecode(dct, bytes, &parms, nullptr);
  return 0;
}
