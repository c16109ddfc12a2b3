/*
 * Grows a malloc'd buffer under a byte limit; Grow is the single place that allocates, and the
 * limit failure is raised under the names given at construction. Moves and Swap exchange only the
 * buffer fields, so each object keeps its own limit and failure names.
 */
#include "koyo/filter/FilterOutput.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "koyo/object/CPDFException.h"

namespace koyo {

namespace {
constexpr size_t kFirstCapacity = 65536;
}

FilterOutput::FilterOutput(int64_t limit, const char* module, const char* method)
    : limit_(limit < 0 ? 0 : limit), module_(module), method_(method) {}

FilterOutput::~FilterOutput() { std::free(data_); }

// This object starts with no buffer, so the swap leaves other empty.
FilterOutput::FilterOutput(FilterOutput&& other) noexcept
    : limit_(other.limit_), module_(other.module_), method_(other.method_) {
  Swap(other);
}

FilterOutput& FilterOutput::operator=(FilterOutput&& other) noexcept {
  if (this != &other) {
    // other receives this object's old buffer with its size set to 0, and frees it in its
    // destructor.
    Swap(other);
    other.Clear();
  }
  return *this;
}

void FilterOutput::Swap(FilterOutput& other) noexcept {
  std::swap(data_, other.data_);
  std::swap(size_, other.size_);
  std::swap(capacity_, other.capacity_);
}

void FilterOutput::Append(const uint8_t* bytes, size_t n) {
  if (n == 0) return;
  if (capacity_ - size_ < n) Grow(n);
  std::memcpy(data_ + size_, bytes, n);
  size_ += n;
}

size_t FilterOutput::Room(size_t wanted) {
  // A request for 0 bytes counts as 1 byte. allowed is the room left under the limit: with a limit
  // of 100, a size of 95 and a request of 10, allowed is 5 and the call grants 5.
  if (wanted == 0) wanted = 1;
  size_t allowed = static_cast<size_t>(limit_) - size_;
  if (allowed == 0) FailLimit();
  wanted = std::min(wanted, allowed);
  if (capacity_ - size_ < wanted) Grow(wanted);
  // May grant more than wanted when spare capacity is already there, but never more than allowed.
  return std::min(capacity_ - size_, allowed);
}

void FilterOutput::Grow(size_t n) {
  size_t limit = static_cast<size_t>(limit_);
  if (n > limit - size_) FailLimit();
  size_t need = size_ + n;
  // The capacity grows to whichever is largest: the need, double the current capacity, or 65536.
  // It is then capped at the limit. A full buffer of 65536 bytes that asks for 1 more grows to
  // 131072.
  size_t capacity = std::max({need, capacity_ * 2, kFirstCapacity});
  capacity = std::min(capacity, limit);
  auto* grown = static_cast<uint8_t*>(std::realloc(data_, capacity));
  // realloc leaves the old block in place on failure, so data_ still holds the earlier bytes when
  // this throws.
  if (!grown) {
    ThrowPDFFormat(module_, method_, CPDFException::kRuntimeLibrary, "out of memory for %zu bytes", capacity);
  }
  data_ = grown;
  capacity_ = capacity;
}

void FilterOutput::FailLimit() const {
  ThrowPDFFormat(module_, method_, CPDFException::kUser, "decoded data exceeds the limit of %lld bytes",
                 static_cast<long long>(limit_));
}

}  // namespace koyo
