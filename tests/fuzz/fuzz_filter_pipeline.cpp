// Fuzz target: a whole stream object (dictionary and body) read from the
// input and decoded through its Filter entry, without changing it and in
// place. The two must agree on the bytes, and a stream decoded in place must
// describe its bytes: no Filter left after success.
#include <cstring>

#include "FilterFuzz.h"
#include "koyo/filter/DecodedData.h"
#include "koyo/filter/StreamFilters.h"
#include "koyo/object/CPDFStream.h"
#include "koyo/object/ObjectReader.h"
#include "koyo/object/StrLoad.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace koyo;
  using namespace koyo::fuzz;
  std::vector<char> copy(data, data + size);
  StrLoad in;
  if (!in.Open(copy.data(), static_cast<int64_t>(copy.size()))) return 0;
  std::unique_ptr<CPDFObject> obj;
  try {
    obj = ReadObject(nullptr, in, nullptr);
  } catch (const CPDFException&) {
    return 0;
  }
  if (!obj || obj->GetType() != CPDFObject::kStream) return 0;
  auto& stream = static_cast<CPDFStream&>(*obj);
  const std::string before(stream.GetData(), static_cast<size_t>(stream.GetSize()));
  FilterRun run;
  run.maxDecodedSize = kFuzzLimit;
  DecodedData decoded = DecodeStreamData(stream, run);
  Check(std::string(stream.GetData(), static_cast<size_t>(stream.GetSize())) == before,
        "decoding without changing the stream leaves its bytes");
  Check(decoded.Usable() == decoded.record.IsEmpty() || decoded.result == DecodeResult::kDamaged,
        "only damage leaves a record on success");
  CPDFException error;
  bool ok = DecodeAllFilter(stream, &error, run);
  Check(ok == decoded.Usable(), "both ways of decoding agree on success", error.Factor);
  if (ok) {
    Check(!stream.HasKey("Filter"), "a decoded stream has no Filter");
    Check(static_cast<size_t>(stream.GetSize()) == decoded.Size(), "both ways give the same size");
    // CCITT samples differ by design (Decode array against inverted bytes).
    if (!stream.HasKey("Decode")) {
      Check(std::memcmp(stream.GetData(), decoded.Data(), decoded.Size()) == 0, "both ways give the same bytes");
    }
  }
  return 0;
}
