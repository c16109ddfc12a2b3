// Fuzz target: CCITTFaxDecode (libtiff behind the filter) with K, Columns,
// Rows and the flags taken from the first bytes.
#include "FilterFuzz.h"
#include "koyo/filter/CPDFCCITTFaxFilter.h"
#include "koyo/object/CPDFBool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace koyo;
  using namespace koyo::fuzz;
  static const CPDFCCITTFaxFilter fax;
  ParamBytes params(data, size);
  CPDFDict parms;
  uint8_t flags = params.Next();
  SetInt(parms, "K", static_cast<int32_t>(flags % 4) - 1);
  SetInt(parms, "Columns", 1 + (params.Next() << 4 | params.Next() >> 4));
  SetInt(parms, "Rows", 1 + params.Next() * 4);
  parms.Insert("EncodedByteAlign", new CPDFBool((flags & 4) != 0));
  parms.Insert("EndOfLine", new CPDFBool((flags & 8) != 0));
  parms.Insert("BlackIs1", new CPDFBool((flags & 16) != 0));
  std::vector<uint8_t> bytes(params.Rest(), params.Rest() + params.RestSize());
  RunDecode(fax, bytes, &parms, nullptr);
  return 0;
}
