// Fuzz target: the three text and run-length decoders (ASCIIHexDecode,
// ASCII85Decode, RunLengthDecode), chosen by the first byte. Besides the
// rules of every decoding, the data decoded must encode and decode back
// to itself.
#include "FilterFuzz.h"
#include "koyo/filter/CPDFASCII85Filter.h"
#include "koyo/filter/CPDFASCIIHexFilter.h"
#include "koyo/filter/CPDFRunLengthFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace koyo;
  using namespace koyo::fuzz;
  static const CPDFASCIIHexFilter hex;
  static const CPDFASCII85Filter a85;
  static const CPDFRunLengthFilter rl;
  const CPDFFilter* filters[] = {&hex, &a85, &rl};
  ParamBytes params(data, size);
  const CPDFFilter& filter = *filters[params.Next() % 3];
  std::vector<uint8_t> bytes(params.Rest(), params.Rest() + params.RestSize());
  std::vector<uint8_t> decoded = RunDecode(filter, bytes, nullptr, nullptr);
  CheckRoundTrip(filter, decoded, nullptr, nullptr);
  return 0;
}
