#include "koyo/filter/CPDFRunLengthFilter.h"

#include <algorithm>
#include <cstring>

namespace koyo {

namespace {

constexpr size_t kMaxRun = 128;

// Writes bytes as literal runs of at most 128.
void PutLiteral(const uint8_t* bytes, size_t n, FilterOutput& out) {
  while (n > 0) {
    size_t run = std::min(n, kMaxRun);
    out.Push(static_cast<uint8_t>(run - 1));
    out.Append(bytes, run);
    bytes += run;
    n -= run;
  }
}

}  // namespace

void CPDFRunLengthFilter::DecodeBytes(const FilterInput& in, FilterOutput& out, FilterCall& call) const {
  size_t i = 0;
  while (i < in.size) {
    call.Tick(i, in.size);
    uint8_t length = in.data[i++];
    if (length == 128) break;
    if (length < 128) {
      size_t n = size_t{length} + 1;
      if (in.size - i < n) break;  // cut by the end of the input
      out.Append(in.data + i, n);
      i += n;
    } else {
      if (i == in.size) break;
      size_t n = 257 - size_t{length};
      std::memset(out.Extend(n), in.data[i++], n);
    }
  }
}

void CPDFRunLengthFilter::EncodeBytes(const FilterInput& in, FilterOutput& out, FilterCall& call,
                                      CPDFDict*) const {
  size_t literal = 0;  // start of the literal bytes not yet written
  size_t i = 0;
  while (i < in.size) {
    call.Tick(i, in.size);
    size_t j = i + 1;
    while (j < in.size && in.data[j] == in.data[i]) ++j;
    size_t run = j - i;
    if (run < 3) {
      i = j;
      continue;
    }
    PutLiteral(in.data + literal, i - literal, out);
    while (run > 0) {
      size_t n = std::min(run, kMaxRun);
      // A single byte has no repeat length byte (257 - 1 does not fit).
      out.Push(n == 1 ? 0 : static_cast<uint8_t>(257 - n));
      out.Push(in.data[i]);
      run -= n;
    }
    i = j;
    literal = j;
  }
  PutLiteral(in.data + literal, in.size - literal, out);
  out.Push(128);
}

}  // namespace koyo
