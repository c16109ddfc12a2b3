// What the caller of a filter gives besides the data: the progress and cancel
// callbacks with the range that progress positions fall in, and the largest
// number of bytes a decoding may produce.
#pragma once
#include <cstdint>

namespace koyo {

// Called with a new position inside the caller's range and the range's user value.
using ProgressProc = void (*)(int32_t position, int32_t user);
// The callee sets *flag to non-zero to stop the work.
using CancelProc = void (*)(int32_t* flag, int32_t user);

struct ProgressRange {
  int32_t first = 0;
  int32_t last = 0;
  int32_t user = 0;
};

// The default bound on decoded bytes per stream: a 500 MB page image passes,
// a small file that inflates without end does not exhaust memory.
inline constexpr int64_t kDefaultMaxDecodedSize = int64_t{1} << 30;

struct FilterRun {
  ProgressProc progress = nullptr;
  CancelProc cancel = nullptr;
  ProgressRange range{};
  // Decoding fails once its output would grow beyond this many bytes.
  int64_t maxDecodedSize = kDefaultMaxDecodedSize;

  // The same run with part i of n of the range (one filter of a chain).
  FilterRun Part(int64_t i, int64_t n) const {
    FilterRun part = *this;
    int64_t span = int64_t{range.last} - range.first;
    part.range.first = static_cast<int32_t>(range.first + i * span / n);
    part.range.last = static_cast<int32_t>(range.first + (i + 1) * span / n);
    return part;
  }
};

}  // namespace koyo
