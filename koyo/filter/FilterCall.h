// One running call of a filter: names its failures (the filter's class and
// "Decode" or "Encode"), asks the cancel callback before each block or row,
// reports progress when the position changes, and keeps the first sign of
// damage in data that still decoded (a bad checksum, a missing end).
#pragma once
#include <cstddef>
#include <cstdint>

#include "koyo/filter/FilterRun.h"
#include "koyo/object/CPDFException.h"

namespace koyo {

class FilterCall {
public:
  // Input is handed to the codings in blocks of this size.
  static constexpr int64_t kBlockSize = 65536;

  FilterCall(const char* module, const char* method, const FilterRun& run)
      : module_(module), method_(method), run_(run) {}

  const char* Module() const { return module_; }
  const char* Method() const { return method_; }
  int64_t MaxDecodedSize() const { return run_.maxDecodedSize; }

  // Before a block: done of total input bytes are behind us.
  void Block(int64_t done, int64_t total);
  // Before the byte at position done of total: Block at each block boundary
  // crossed since the last call.
  void Tick(size_t done, size_t total) {
    if (done < nextBlock_) return;
    nextBlock_ = done + kBlockSize;
    Block(static_cast<int64_t>(done), static_cast<int64_t>(total));
  }
  // Before row of rows (counted from 0).
  void Row(int64_t row, int64_t rows);
  // Asks the cancel callback; a set flag raises User Error "canceled by user".
  void CheckCancel();
  // Reports the position first + (last - first) * part / whole when it changed.
  void Progress(int64_t part, int64_t whole);

  // Raises a failure of this call.
  [[noreturn]] void Fail(int32_t type, const char* factor) const;
  [[noreturn]] void FailFormat(int32_t type, const char* fmt, ...) const __attribute__((format(printf, 3, 4)));

  // Notes damage that did not stop the decoding (the first note is kept).
  void NoteDamage(const char* factor);
  const CPDFException& Damage() const { return damage_; }

private:
  const char* module_;
  const char* method_;
  FilterRun run_;
  size_t nextBlock_ = 0;
  bool reported_ = false;
  int32_t lastPosition_ = 0;
  CPDFException damage_;
};

}  // namespace koyo
