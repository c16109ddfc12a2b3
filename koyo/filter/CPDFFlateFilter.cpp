/*
 * Inflate and Deflate hand zlib the input in blocks of at most FilterCall::kBlockSize, reporting
 * progress through call.Block before each one. Output grows in steps of at least kOutputStep or a
 * quarter of its current size. The StreamEnd guard ends the zlib stream whether the call returns
 * or throws. Decoding inflates and then undoes the predictor on everything produced, including
 * output kept after damage. Encoding with an active predictor first writes the predicted bytes to
 * an unlimited buffer and then deflates that buffer.
 */
#include "koyo/filter/CPDFFlateFilter.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "koyo/filter/Predictor.h"

namespace koyo {

namespace {

// Output is asked for in steps of this size (more once the output is large).
constexpr size_t kOutputStep = 65536;

// Ends a zlib stream however the call ends.
using StreamEnd = std::unique_ptr<z_stream, int (*)(z_streamp)>;

// Inflates with the window bits given; returns the result of the last call.
// Stops at the stream's end, when no progress is possible or on an error;
// what was produced stays in out.
int RunInflate(z_stream& z, const uint8_t* bytes, size_t size, FilterOutput& out, FilterCall& call) {
  size_t done = 0;
  int result = Z_OK;
  while (result == Z_OK) {
    if (z.avail_in == 0) {
      // Having no input left while inflate still wants more means the data was cut, which the
      // caller reports as damage.
      if (done == size) return Z_BUF_ERROR;
      call.Block(static_cast<int64_t>(done), static_cast<int64_t>(size));
      size_t block = std::min(size - done, static_cast<size_t>(FilterCall::kBlockSize));
      z.next_in = const_cast<Bytef*>(bytes + done);
      z.avail_in = static_cast<uInt>(block);
      done += block;
    }
    // The step is proportional to the output size. For example, with 1 MiB already out it asks for
    // max(65536, 262144) = 262144 bytes. The result is clamped because avail_out is a 32-bit uInt.
    size_t room = out.Room(std::max(kOutputStep, out.Size() / 4));
    room = std::min(room, static_cast<size_t>(UINT32_MAX));
    z.next_out = out.Data() + out.Size();
    z.avail_out = static_cast<uInt>(room);
    result = inflate(&z, Z_NO_FLUSH);
    // Only the bytes inflate actually wrote are committed, so out never holds unwritten space.
    out.Commit(room - z.avail_out);
    // More input may let a stalled inflate go on.
    if (result == Z_BUF_ERROR && z.avail_in == 0 && done < size) result = Z_OK;
  }
  return result;
}

}  // namespace

void CPDFFlateFilter::Inflate(const uint8_t* bytes, size_t size, FilterOutput& out, FilterCall& call) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) call.Fail(CPDFException::kInternal, "inflateInit()");
  StreamEnd guard(&z, inflateEnd);
  int result = RunInflate(z, bytes, size, out, call);
  // Cut or corrupt data, including a bad checksum, keeps the output and notes damage. Memory
  // exhaustion and any other result, such as a request for a preset dictionary, fail the call.
  switch (result) {
    case Z_STREAM_END: return;
    case Z_BUF_ERROR: call.NoteDamage("compressed data ends early"); return;
    case Z_DATA_ERROR: call.NoteDamage(z.msg ? z.msg : "invalid compressed data"); return;
    case Z_MEM_ERROR: call.Fail(CPDFException::kRuntimeLibrary, "out of memory");
    default: call.Fail(CPDFException::kInternal, "inflate()");
  }
}

void CPDFFlateFilter::Deflate(const uint8_t* bytes, size_t size, FilterOutput& out, FilterCall& call, int level) {
  z_stream z{};
  if (deflateInit(&z, level) != Z_OK) call.Fail(CPDFException::kInternal, "deflateInit()");
  StreamEnd guard(&z, deflateEnd);
  size_t done = 0;
  int result = Z_OK;
  while (result != Z_STREAM_END) {
    if (z.avail_in == 0 && done < size) {
      call.Block(static_cast<int64_t>(done), static_cast<int64_t>(size));
      size_t block = std::min(size - done, static_cast<size_t>(FilterCall::kBlockSize));
      z.next_in = const_cast<Bytef*>(bytes + done);
      z.avail_in = static_cast<uInt>(block);
      done += block;
    }
    // Z_FINISH is used once the last block has been handed over. Until then the loop keeps
    // offering fresh output room, and Z_BUF_ERROR is tolerated as a round with no progress.
    int flush = done == size ? Z_FINISH : Z_NO_FLUSH;
    size_t room = std::min(out.Room(std::max(kOutputStep, out.Size() / 4)), static_cast<size_t>(UINT32_MAX));
    z.next_out = out.Data() + out.Size();
    z.avail_out = static_cast<uInt>(room);
    result = deflate(&z, flush);
    out.Commit(room - z.avail_out);
    if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
      call.Fail(CPDFException::kInternal, "deflate()");
    }
  }
}

void CPDFFlateFilter::DecodeBytes(const FilterInput& in, FilterOutput& out, FilterCall& call) const {
  PredictorParams predictor = PredictorParams::Read(in, call);
  Inflate(in.data, in.size, out, call);
  UndoPredictor(predictor, out, call);
}

void CPDFFlateFilter::EncodeBytes(const FilterInput& in, FilterOutput& out, FilterCall& call, CPDFDict*) const {
  PredictorParams predictor = PredictorParams::Read(in, call);
  if (!predictor.Active()) {
    Deflate(in.data, in.size, out, call);
    return;
  }
  // The intermediate buffer is unbounded; any limit applies only to out, the final deflated
  // result.
  FilterOutput predicted(INT64_MAX, call.Module(), call.Method());
  ApplyPredictor(predictor, in.data, in.size, predicted, call);
  Deflate(predicted.Data(), predicted.Size(), out, call);
}

}  // namespace koyo
