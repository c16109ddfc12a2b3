// Fuzz target: FlateDecode, with a predictor chosen by the first bytes (none,
// TIFF 2 or PNG 10 to 15, with Colors, BitsPerComponent and Columns). What
// decodes must round-trip through the encoder with the same parameters.
#include "FilterFuzz.h"
#include "koyo/filter/CPDFFlateFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace koyo;
  using namespace koyo::fuzz;
  static const CPDFFlateFilter flate;
  static const int32_t kPredictors[] = {1, 2, 10, 11, 12, 13, 14, 15, 3, 16};
  static const int32_t kBits[] = {1, 2, 4, 8, 16, 3, 0, 8};
  ParamBytes params(data, size);
  CPDFDict parms;
  SetInt(parms, "Predictor", kPredictors[params.Next() % 10]);
  SetInt(parms, "Colors", params.Next() % 6);
  SetInt(parms, "BitsPerComponent", kBits[params.Next() % 8]);
  SetInt(parms, "Columns", params.Next() << 8 | params.Next());
  std::vector<uint8_t> bytes(params.Rest(), params.Rest() + params.RestSize());
  std::vector<uint8_t> decoded = RunDecode(flate, bytes, &parms, nullptr);
  if (!decoded.empty()) CheckRoundTrip(flate, decoded, &parms, nullptr);
  return 0;
}
