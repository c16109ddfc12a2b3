/*
 * Gathers output bytes in a buffer of pending bytes and hands them to the subclass's Emit when the
 * buffer fills, on Flush, or straight away when there is no buffer or a block is at least a whole
 * buffer long. The text, number and formatted writers build their bytes and pass them through
 * Write, so they share the same pending count.
 */
#include "koyo/object/StreamSave.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "koyo/object/NumberText.h"

namespace koyo {

StreamSave::~StreamSave() = default;

// Resets pending_ first, so any bytes still waiting are dropped rather than kept for the new
// buffer.
bool StreamSave::AllocateBuffer(int32_t size) {
  pending_ = 0;
  if (size == 0) {
    buffer_.reset();
    bufferSize_ = 0;
    return true;
  }
  if (size < 1) size = kDefaultBufferSize;
  buffer_.reset(new (std::nothrow) char[size]);
  if (!buffer_) return false;
  bufferSize_ = size;
  return true;
}

void StreamSave::ReleaseBuffer() {
  buffer_.reset();
  bufferSize_ = 0;
  pending_ = 0;
}

void StreamSave::Close() {
  Flush();
  ReleaseBuffer();
}

bool StreamSave::Flush() { return EmitPending(); }

// pending_ is zeroed even when Emit took fewer bytes, so a short write loses the rest and only the
// false result reports it.
bool StreamSave::EmitPending() {
  if (pending_ == 0) return true;
  int64_t n = pending_;
  int64_t done = Emit(buffer_.get(), n);
  pending_ = 0;
  return done == n;
}

int64_t StreamSave::WriteBlock(const char* data, int64_t n) {
  if (!data || n <= 0) return 0;
  // Calls the virtual Flush, so a subclass's own flush step runs before the block goes out,
  // keeping the earlier buffered bytes ahead of it.
  Flush();
  return Emit(data, n);
}

StreamSave& StreamSave::WriteThrough(const char* data, int64_t n) {
  if (!data || n <= 0) return *this;
  if (!buffer_) {
    Emit(data, n);
    return *this;
  }
  // With a 4096-byte buffer holding 4000 bytes and 5000 incoming, 96 bytes fill the buffer, which
  // is then emptied, and the remaining 4904 are emitted directly.
  while (n > 0) {
    if (pending_ == bufferSize_) EmitPending();
    if (pending_ == 0 && n >= bufferSize_) {
      // Whole buffers go straight out.
      Emit(data, n);
      return *this;
    }
    int64_t take = std::min<int64_t>(n, bufferSize_ - pending_);
    std::memcpy(buffer_.get() + pending_, data, static_cast<size_t>(take));
    pending_ += static_cast<int32_t>(take);
    data += take;
    n -= take;
  }
  return *this;
}

StreamSave& StreamSave::WriteString(const char* text) {
  if (text) Write(text, static_cast<int64_t>(std::strlen(text)));
  return *this;
}

StreamSave& StreamSave::WriteReal(double value) {
  // A whole number's real format is its integer text (2.000000 loses its
  // zeros and point); negative zero keeps its sign through the general way.
  constexpr double kWholeLimit = 1e15;
  // NaN fails the trunc comparison and infinities fail the limit, so both take the general way.
  if (value > -kWholeLimit && value < kWholeLimit && value == std::trunc(value) && !(value == 0 && std::signbit(value))) {
    return WriteInt(static_cast<int64_t>(value));
  }
  char text[kFormatBufferSize];
  size_t n = FormatReal(value, text, sizeof text);
  return Write(text, static_cast<int64_t>(n));
}

StreamSave& StreamSave::WriteInt(int64_t value) {
  // Straight into the buffer when there is room for any integer's text.
  constexpr int32_t kIntRoom = 32;
  // An int64 needs at most 20 characters, so 32 bytes of room is always enough; an unbuffered
  // stream never qualifies.
  if (bufferSize_ - pending_ >= kIntRoom) {
    char* at = buffer_.get() + pending_;
    pending_ += static_cast<int32_t>(std::to_chars(at, at + kIntRoom, value).ptr - at);
    return *this;
  }
  char text[kIntRoom];
  size_t n = FormatInteger(value, text, sizeof text);
  return Write(text, static_cast<int64_t>(n));
}

StreamSave& StreamSave::WriteBool(bool value) { return WriteString(value ? "true" : "false"); }

StreamSave& StreamSave::Format(const char* fmt, ...) {
  if (!fmt) return *this;
  char text[kFormatBufferSize];
  va_list ap;
  va_start(ap, fmt);
  int n = std::vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  if (n < 0) return *this;
  if (n < static_cast<int>(sizeof text)) return Write(text, n);
  std::vector<char> big;
  try {
    big.resize(static_cast<size_t>(n) + 1);
  } catch (const std::bad_alloc&) {
    return *this;  // refused: nothing of it is written
  }
  // The first va_list was used up by the first vsnprintf, so the arguments are started again
  // before formatting into the larger room.
  va_start(ap, fmt);
  int m = std::vsnprintf(big.data(), big.size(), fmt, ap);
  va_end(ap);
  if (m == n) Write(big.data(), m);
  return *this;
}

StreamSave& EndLine(StreamSave& out) { return out.Write("\r\n", 2); }

}  // namespace koyo
