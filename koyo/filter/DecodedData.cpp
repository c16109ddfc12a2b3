/*
 * Decodes a stream's bytes through its filter chain into a separate buffer, and encodes caller
 * bytes back through that chain into the stream. Both functions read the chain with
 * ReadFilterSteps and hand a FilterOutput from step to step by swapping buffers. Each step runs
 * under its own FilterCall, whose progress range is one slice of the caller's range from
 * FilterRun::Part. Failures thrown inside Boundary end up in a CPDFException record, which
 * DecodeStreamData then sorts into a DecodeResult.
 */
#include "koyo/filter/DecodedData.h"

#include <string>
#include <vector>

#include "koyo/filter/CPDFCCITTFaxFilter.h"
#include "koyo/filter/CPDFDCTFilter.h"
#include "koyo/filter/CPDFFilter.h"
#include "koyo/filter/FilterParams.h"
#include "koyo/filter/FilterRegistry.h"
#include "koyo/filter/FilterSteps.h"
#include "koyo/object/Boundary.h"
#include "koyo/object/CPDFStream.h"

namespace koyo {

namespace {

constexpr const char* kModule = "CPDFStream";

// Turns a lookup into a filter or raises. Unknown names raise Invalid Format. Filters that are
// known but not decodable raise User Error with a factor starting "not decodable", the prefix
// DecodeStreamData tests to choose kNotDecodable.
const CPDFFilter& Decodable(const FilterStep& step, ObjectTable* doc, const char* method) {
  FilterLookup lookup = LookUpFilter(step.name, step.Dict(), doc);
  if (lookup.support == FilterSupport::kUnknown) {
    ThrowPDFFormat(kModule, method, CPDFException::kInvalidFormat, "unknown filter: %s", step.name.c_str());
  }
  if (lookup.support == FilterSupport::kNotDecodable) {
    ThrowPDFFormat(kModule, method, CPDFException::kUser, "not decodable: %s", step.name.c_str());
  }
  return *lookup.filter;
}

}  // namespace

// damage keeps the first damage any step noted; once set, later steps do not replace it.
DecodedData DecodeStreamData(const CPDFStream& stream, const FilterRun& run) {
  DecodedData result;
  CPDFException damage;
  // Boundary reports whether the lambda finished; on a failure result.record holds it, which is
  // what the checks after the lambda read.
  bool ok = Boundary(result.record, kModule, "DecodeStreamData", [&] {
    // An F entry places the data outside this stream, and the "not decodable" prefix makes this
    // kNotDecodable rather than kFailed.
    if (stream.HasKey("F")) ThrowPDF(kModule, "DecodeStreamData", CPDFException::kUser, "not decodable: external file");
    const char* raw = stream.GetData();
    if (!raw) ThrowPDF(kModule, "DecodeStreamData", CPDFException::kInternal, "CPDFStream::LoadData()");
    std::vector<FilterStep> steps = ReadFilterSteps(stream, "DecodeStreamData");
    // The raw bytes go through the same limit as every step, so raw data larger than
    // maxDecodedSize already fails here.
    FilterOutput current(run.maxDecodedSize, kModule, "DecodeStreamData");
    current.Append(reinterpret_cast<const uint8_t*>(raw), static_cast<size_t>(stream.GetSize()));
    for (size_t i = 0; i < steps.size(); ++i) {
      try {
        const CPDFFilter& filter = Decodable(steps[i], stream.GetDoc(), "DecodeStreamData");
        // Step i of n gets slice i of the range; with a range of 0 to 100 and two filters, the
        // slices are 0 to 50 and 50 to 100.
        FilterCall call(filter.Module(), "Decode", run.Part(static_cast<int64_t>(i), static_cast<int64_t>(steps.size())));
        FilterOutput next(run.maxDecodedSize, filter.Module(), "Decode");
        FilterInput in{current.Data(), current.Size(), steps[i].Dict(), &stream, stream.GetDoc()};
        // Empty input skips the filter but still counts it in applied, and the output stays empty.
        if (in.size > 0) {
          filter.DecodeBytes(in, next, call);
          filter.MatchSlotMeaning(in, next);
        }
        if (damage.IsEmpty()) damage = call.Damage();
        // The decoded bytes become the next step's input; the previous buffer is now in next and
        // is freed when next goes out of scope.
        current.Swap(next);
        result.applied = i + 1;
      } catch (...) {
        // Moves the bytes of the steps before i into the result, so kNotDecodable can return a
        // partial decode; for any other failure they are cleared below.
        result.bytes.Swap(current);  // kept when the filter is not decodable
        throw;
      }
    }
    result.bytes.Swap(current);
  });
  // A finished run is kDecoded or kDamaged depending on whether a step noted damage. A failure
  // whose User Error factor starts "not decodable" is kNotDecodable, and anything else is kFailed.
  if (ok) {
    result.result = damage.IsEmpty() ? DecodeResult::kDecoded : DecodeResult::kDamaged;
    result.record = damage;
  } else if (result.record.Type == CPDFException::kUser && result.record.Factor.rfind("not decodable", 0) == 0) {
    result.result = DecodeResult::kNotDecodable;
  } else {
    result.result = DecodeResult::kFailed;
    // A failed result carries no bytes.
    result.bytes.Clear();
  }
  return result;
}

// Encodes from the last listed filter to the first so that decoding in listed order gives the
// bytes back. For Filter [/ASCII85Decode /FlateDecode], Flate encodes first and ASCII85 then wraps
// its output.
bool SetEncodedData(CPDFStream& stream, const char* bytes, int64_t length, CPDFException* error,
                    const FilterRun& run) {
  CPDFException record;
  bool ok = Boundary(record, kModule, "SetEncodedData", [&] {
    // Null bytes or a negative length are encoded as empty data.
    if (!bytes || length < 0) length = 0;
    std::vector<FilterStep> steps = ReadFilterSteps(stream, "SetEncodedData");
    // Encoding has no output bound, unlike decoding.
    FilterOutput current(INT64_MAX, kModule, "SetEncodedData");
    current.Append(reinterpret_cast<const uint8_t*>(bytes), static_cast<size_t>(length));
    for (size_t i = steps.size(); i-- > 0;) {
      const CPDFFilter& listed = Decodable(steps[i], stream.GetDoc(), "SetEncodedData");
      // Parts are counted in encoding order, so the last listed filter gets slice 0.
      FilterCall call(listed.Module(), "Encode", run.Part(static_cast<int64_t>(steps.size() - 1 - i), static_cast<int64_t>(steps.size())));
      // The image filters encode with what the listed parameters say.
      int32_t k = IntParam(steps[i].Dict(), stream.GetDoc(), "K", 0, call);
      // The encoder takes K from the listed parameters; for every other filter this object goes
      // unused.
      CPDFCCITTFaxFilter fax(k);
      const CPDFFilter& filter =
          std::string(listed.Name()) == "CCITTFaxDecode" ? static_cast<const CPDFFilter&>(fax) : listed;
      // For example, LZWDecode answers false here and raises User Error "cannot encode with
      // LZWDecode".
      if (!filter.CanEncode()) {
        call.FailFormat(CPDFException::kUser, "cannot encode with %s", steps[i].name.c_str());
      }
      // BlackIs1 defaults to false, so a missing entry also inverts the bytes in current before
      // the encoder runs.
      if (&filter == &fax && !BoolParam(steps[i].Dict(), stream.GetDoc(), "BlackIs1", false, call)) {
        // The coding keeps 1 as black; these samples have 0 as black.
        for (size_t b = 0; b < current.Size(); ++b) current.Data()[b] = static_cast<uint8_t>(~current.Data()[b]);
      }
      FilterOutput next(INT64_MAX, filter.Module(), "Encode");
      FilterInput in{current.Data(), current.Size(), steps[i].Dict(), &stream, stream.GetDoc()};
      // Empty input runs no encoder at all, so the output stays empty; RunLengthDecode, for one,
      // then writes no end byte 128.
      if (in.size > 0) filter.EncodeBytes(in, next, call, nullptr);
      current.Swap(next);
    }
    stream.SetData(reinterpret_cast<const char*>(current.Data()), static_cast<int64_t>(current.Size()));
    // Requires the stream to hold exactly the encoded bytes and not to report InFile; otherwise
    // Internal Error.
    if (stream.GetSize() != static_cast<int64_t>(current.Size()) || stream.InFile()) {
      ThrowPDF(kModule, "SetEncodedData", CPDFException::kInternal, "CPDFStream::SetData()");
    }
  });
  // error is written on success too, with an empty record.
  if (error) *error = record;
  return ok;
}

}  // namespace koyo
