/*
 * Decode and Encode both run their coding through RunOnStream, which wraps the work in Boundary so
 * that a thrown failure leaves the stream's bytes unchanged. The coded bytes are written back with
 * SetData and checked, and only then does the filter's After hook run. On success, error receives
 * whatever damage the call noted; on failure, it receives the record Boundary filled in local.
 * Decoding is capped at run.maxDecodedSize, while encoding has no limit.
 */
#include "koyo/filter/CPDFFilter.h"

#include "koyo/object/Boundary.h"
#include "koyo/object/CPDFException.h"
#include "koyo/object/CPDFStream.h"

namespace koyo {

namespace {

constexpr int64_t kNoLimit = INT64_MAX;

// Runs code over the stream's bytes, stores what it wrote, then runs after.
// code receives the input, the output and the call.
template <class Code, class After>
bool RunOnStream(CPDFStream& stream, const CPDFFilter& filter, const char* method, const CPDFDict* parms,
                 int64_t limit, CPDFException* error, const FilterRun& run, Code&& code, After&& after) {
  CPDFException local;
  CPDFException damage;
  bool ok = Boundary(local, filter.Module(), method, [&] {
    const char* bytes = stream.GetData();
    if (!bytes) ThrowPDF(filter.Module(), method, CPDFException::kInternal, "CPDFStream::LoadData()");
    int64_t size = stream.GetSize();
    // Returning here skips SetData and after, so an empty stream keeps its bytes and dictionary,
    // and error gets the untouched damage record.
    if (size == 0) return;
    FilterCall call(filter.Module(), method, run);
    FilterOutput out(limit, filter.Module(), method);
    FilterInput in{reinterpret_cast<const uint8_t*>(bytes), static_cast<size_t>(size), parms, &stream,
                   stream.GetDoc()};
    code(in, out, call);
    stream.SetData(reinterpret_cast<const char*>(out.Data()), static_cast<int64_t>(out.Size()));
    // If the size read back differs, or the stream still reports its data as in the file, the new
    // bytes did not replace the old ones, and this is raised as an internal failure.
    if (stream.GetSize() != static_cast<int64_t>(out.Size()) || stream.InFile()) {
      ThrowPDF(filter.Module(), method, CPDFException::kInternal, "CPDFStream::SetData()");
    }
    // Dictionary changes run only after the new bytes are in place, so they always match the data
    // the stream holds.
    after();
    damage = call.Damage();
  });
  // Even on success, error is overwritten, so a stale record from an earlier call does not
  // survive.
  if (error) *error = ok ? damage : local;
  return ok;
}

}  // namespace

void CPDFFilter::EncodeBytes(const FilterInput&, FilterOutput&, FilterCall& call, CPDFDict*) const {
  // Filters that do not override EncodeBytes fail here with a user error that names the filter.
  call.FailFormat(CPDFException::kUser, "cannot encode with %s", Name());
}

bool CPDFFilter::Decode(CPDFStream& stream, const CPDFDict* parms, CPDFException* error,
                        const FilterRun& run) const {
  return RunOnStream(stream, *this, "Decode", parms, run.maxDecodedSize, error, run,
                     [&](const FilterInput& in, FilterOutput& out, FilterCall& call) {
                       DecodeBytes(in, out, call);
                     },
                     [&] { AfterDecode(stream, parms); });
}

bool CPDFFilter::Encode(CPDFStream& stream, const CPDFDict* parms, CPDFDict* outParms, CPDFException* error,
                        const FilterRun& run) const {
  // Encoding passes kNoLimit, so only decoding can hit an output limit.
  return RunOnStream(stream, *this, "Encode", parms, kNoLimit, error, run,
                     [&](const FilterInput& in, FilterOutput& out, FilterCall& call) {
                       EncodeBytes(in, out, call, outParms);
                     },
                     [&] { AfterEncode(stream); });
}

}  // namespace koyo
