// The bytes a filter produces: a buffer that grows by doubling (so appending
// costs linear time in all) and refuses to grow past a limit, raising the
// failure of the filter that is running.
#pragma once
#include <cstddef>
#include <cstdint>

namespace koyo {

class FilterOutput {
public:
  // limit: the most bytes the buffer may hold; module and method name the
  // failure raised beyond it.
  FilterOutput(int64_t limit, const char* module, const char* method);
  ~FilterOutput();
  FilterOutput(const FilterOutput&) = delete;
  FilterOutput& operator=(const FilterOutput&) = delete;
  FilterOutput(FilterOutput&& other) noexcept;
  FilterOutput& operator=(FilterOutput&& other) noexcept;

  const uint8_t* Data() const { return data_; }
  uint8_t* Data() { return data_; }
  size_t Size() const { return size_; }
  int64_t Limit() const { return limit_; }

  void Append(const uint8_t* bytes, size_t n);
  void Push(uint8_t byte) {
    if (size_ == capacity_) Grow(1);
    data_[size_++] = byte;
  }
  // Room for up to wanted more bytes at Data() + Size(): the number granted
  // is at least 1 and at most wanted, less only near the limit. Raises the
  // limit failure when no byte may be added.
  size_t Room(size_t wanted);
  // Adds n bytes to the output (their values unset) and returns where they
  // start; raises the limit failure when they do not fit.
  uint8_t* Extend(size_t n) {
    if (capacity_ - size_ < n) Grow(n);
    uint8_t* at = data_ + size_;
    size_ += n;
    return at;
  }
  // Counts n bytes written into the room as part of the output.
  void Commit(size_t n) { size_ += n; }
  // Cuts the output to n bytes (n <= Size()).
  void Truncate(size_t n) {
    if (n < size_) size_ = n;
  }
  // Keeps capacity; the output becomes empty.
  void Clear() { size_ = 0; }
  // Exchanges contents (not the names of the failure) with other.
  void Swap(FilterOutput& other) noexcept;

private:
  // Makes room for n more bytes or raises the limit failure.
  void Grow(size_t n);
  [[noreturn]] void FailLimit() const;

  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
  int64_t limit_;
  const char* module_;
  const char* method_;
};

}  // namespace koyo
