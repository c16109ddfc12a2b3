/*
 * Decodes and encodes streams in place. Every public function runs its work inside Boundary, whose
 * result picks between the local failure record and the first damage noted; Keep copies that one
 * to the caller's pointer when one is given. Decoding looks each filter up by name and lets it
 * rewrite the stream. Encoding runs the filter, then EncodeFilter puts its name, with its
 * parameters, in front of Filter and DecodeParms.
 */
#include "koyo/filter/StreamFilters.h"

#include <memory>
#include <string>
#include <vector>

#include "koyo/filter/CPDFASCII85Filter.h"
#include "koyo/filter/CPDFASCIIHexFilter.h"
#include "koyo/filter/CPDFCCITTFaxFilter.h"
#include "koyo/filter/CPDFDCTFilter.h"
#include "koyo/filter/CPDFFlateFilter.h"
#include "koyo/filter/CPDFRunLengthFilter.h"
#include "koyo/filter/FilterRegistry.h"
#include "koyo/filter/FilterSteps.h"
#include "koyo/object/Boundary.h"
#include "koyo/object/CPDFArray.h"
#include "koyo/object/CPDFName.h"
#include "koyo/object/CPDFNull.h"
#include "koyo/object/CPDFStream.h"

namespace koyo {

namespace {

constexpr const char* kModule = "CPDFStream";

void Keep(CPDFException* error, const CPDFException& record) {
  if (error) *error = record;
}

// Decodes with the filter of a name; raises the failure.
void DecodeStep(CPDFStream& stream, const std::string& name, const CPDFObject* parms, CPDFException& damage,
                const FilterRun& run) {
  // Parameters that are not a dictionary reach the filter as null, except for CCITTFaxDecode
  // below, where anything but null raises a typecheck.
  const CPDFDict* dict = parms && parms->IsType(CPDFObject::kDict) ? static_cast<const CPDFDict*>(parms) : nullptr;
  FilterLookup lookup = LookUpFilter(name, dict, stream.GetDoc());
  if (lookup.support == FilterSupport::kUnknown) {
    ThrowPDFFormat(kModule, "DecodeFilter", CPDFException::kInvalidFormat, "unknown filter: %s", name.c_str());
  }
  if (lookup.support == FilterSupport::kNotDecodable) {
    ThrowPDFFormat(kModule, "DecodeFilter", CPDFException::kUser, "not decodable: %s", name.c_str());
  }
  if (parms && !dict && !parms->IsType(CPDFObject::kNull) && lookup.filter->Name() == std::string("CCITTFaxDecode")) {
    ThrowPDFFormat(kModule, "CCITTFaxDecode", CPDFException::kInvalidFormat, "typecheck: %s", parms->GetTypeName());
  }
  CPDFException record;
  // A false return is a failure, and its record is thrown; a true return with a filled record is
  // damage, and only the first across all steps is kept.
  if (!lookup.filter->Decode(stream, dict, &record, run)) throw record;
  if (!record.IsEmpty() && damage.IsEmpty()) damage = record;
}

void FailExternal(const char* method) {
  ThrowPDF(kModule, method, CPDFException::kUser, "not decodable: external file");
}

}  // namespace

bool DecodeFilter(CPDFStream& stream, const char* name, const CPDFObject* parms, CPDFException* error,
                  const FilterRun& run) {
  CPDFException record;
  CPDFException damage;
  bool ok = Boundary(record, kModule, "DecodeFilter", [&] { DecodeStep(stream, name ? name : "", parms, damage, run); });
  Keep(error, ok ? damage : record);
  return ok;
}

bool DecodeAllFilter(CPDFStream& stream, CPDFException* error, const FilterRun& run) {
  CPDFException record;
  CPDFException damage;
  bool ok = Boundary(record, kModule, "DecodeAllFilter", [&] {
    // An F entry fails before anything is read or changed.
    if (stream.HasKey("F")) FailExternal("DecodeAllFilter");
    std::vector<FilterStep> steps = ReadFilterSteps(stream, "DecodeAllFilter");
    if (steps.empty()) return;
    for (size_t i = 0; i < steps.size(); ++i) {
      try {
        DecodeStep(stream, steps[i].name, steps[i].parms.get(), damage, run.Part(static_cast<int64_t>(i), static_cast<int64_t>(steps.size())));
      } catch (...) {
        // When step i fails after earlier steps decoded, the dictionary is rewritten to list steps
        // i onward, the failed one included, so that it matches the partly decoded bytes; a
        // failure at step 0 leaves it as it was.
        if (i > 0) StoreFilterSteps(stream, steps, i);
        throw;
      }
    }
    // Passing steps.size() leaves nothing to list, so both entries are removed.
    StoreFilterSteps(stream, steps, steps.size());
  });
  Keep(error, ok ? damage : record);
  return ok;
}

bool EncodeFilter(CPDFStream& stream, const char* name, CPDFObject* parms, CPDFException* error) {
  // Taking parms over at once frees it on every failing path.
  std::unique_ptr<CPDFObject> owned(parms);
  CPDFException record;
  bool ok = Boundary(record, kModule, "EncodeFilter", [&] {
    ObjectTable* doc = stream.GetDoc();
    CPDFObject* filter = stream.Get_Filter();
    auto fail = [](const char* factor) { ThrowPDF(kModule, "EncodeFilter", CPDFException::kInternal, factor); };
    if (!filter) {
      // With no Filter, the new filter becomes a single name, and DecodeParms is set only when
      // parameters were given.
      if (!stream.Set_Filter(new CPDFName(name))) fail("CPDFStream::Set_Filter()");
      if (owned && !stream.SetValue(doc, "DecodeParms", owned.release())) fail("CPDFStream::Set_DecodeParms()");
      return;
    }
    if (!filter->IsType(CPDFObject::kName | CPDFObject::kArray)) {
      ThrowPDFFormat(kModule, "EncodeFilter", CPDFException::kInvalidFormat, "typecheck: %s", filter->GetTypeName());
    }
    // Both entries become direct arrays with the new filter first; an old
    // indirect value is copied, not changed, since other streams may share it.
    std::vector<FilterStep> steps = ReadFilterSteps(stream, "EncodeFilter");
    steps.insert(steps.begin(), FilterStep{name, std::move(owned)});
    StoreFilterSteps(stream, steps, 0);
  });
  Keep(error, record);
  return ok;
}

bool EncodeWith(CPDFStream& stream, const CPDFFilter& filter, CPDFDict* parms, CPDFException* error,
                const FilterRun& run) {
  std::unique_ptr<CPDFDict> owned(parms);
  std::unique_ptr<CPDFDict> written;
  // CCITT gets an empty dictionary to write the parameters it chose; those, not parms, are
  // recorded.
  if (std::string(filter.Name()) == "CCITTFaxDecode") written = std::make_unique<CPDFDict>();
  CPDFException record;
  // On failure nothing is recorded, and parms is freed with owned.
  if (!filter.Encode(stream, owned.get(), written.get(), &record, run)) {
    Keep(error, record);
    return false;
  }
  CPDFDict* recorded = written ? written.release() : owned.release();
  return EncodeFilter(stream, filter.Name(), recorded, error);
}

bool EncodeASCIIHex(CPDFStream& stream, CPDFException* error, const FilterRun& run) {
  return EncodeWith(stream, CPDFASCIIHexFilter(), nullptr, error, run);
}

bool EncodeASCII85(CPDFStream& stream, CPDFException* error, const FilterRun& run) {
  return EncodeWith(stream, CPDFASCII85Filter(), nullptr, error, run);
}

// predictor serves both purposes: Flate reads it while encoding, and it is recorded as
// DecodeParms.
bool EncodeFlate(CPDFStream& stream, CPDFException* error, const FilterRun& run, CPDFDict* predictor) {
  return EncodeWith(stream, CPDFFlateFilter(), predictor, error, run);
}

bool EncodeRunLength(CPDFStream& stream, CPDFException* error, const FilterRun& run) {
  return EncodeWith(stream, CPDFRunLengthFilter(), nullptr, error, run);
}

bool EncodeCCITTFax(CPDFStream& stream, int32_t k, CPDFException* error, const FilterRun& run) {
  return EncodeWith(stream, CPDFCCITTFaxFilter(k), nullptr, error, run);
}

bool EncodeDCT(CPDFStream& stream, int32_t qualityScale, CPDFException* error, const FilterRun& run) {
  return EncodeWith(stream, CPDFDCTFilter(qualityScale), nullptr, error, run);
}

}  // namespace koyo
