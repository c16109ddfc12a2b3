// Fuzz target: LZWDecode with EarlyChange 0 or 1 and a predictor chosen by
// the first bytes.
#include "FilterFuzz.h"
#include "koyo/filter/CPDFLZWFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace koyo;
  using namespace koyo::fuzz;
  static const CPDFLZWFilter lzw;
  static const int32_t kPredictors[] = {1, 2, 12, 15};
  ParamBytes params(data, size);
  CPDFDict parms;
  // One byte sets three parameters: bit 0 gives EarlyChange, bits 1 and 2 the predictor, and bits
  // 3 and 4 Colors. For example, 0x1B gives EarlyChange 1, predictor 2 and Colors 4.
  uint8_t choice = params.Next();
  SetInt(parms, "EarlyChange", choice & 1);
  SetInt(parms, "Predictor", kPredictors[(choice >> 1) % 4]);
  SetInt(parms, "Colors", 1 + (choice >> 3) % 4);
  // Columns runs from 1 to 256 and is never zero.
  SetInt(parms, "Columns", 1 + params.Next());
  std::vector<uint8_t> bytes(params.Rest(), params.Rest() + params.RestSize());
  RunDecode(lzw, bytes, &parms, nullptr);
  return 0;
}
