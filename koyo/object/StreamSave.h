// Buffered output byte stream: the abstract base of file and memory output, with
// the writes the object writer uses (text, bytes, numbers, CR LF line ends).
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace koyo {

class StreamSave {
public:
  static constexpr int32_t kKindBase = -1;
  static constexpr int32_t kKindFile = 0;
  static constexpr int32_t kKindStr = 2;
  static constexpr int32_t kDefaultBufferSize = 4096;
  // Formatted output goes through a buffer of this size first; longer text is
  // formatted again into room of its own size.
  static constexpr int32_t kFormatBufferSize = 256;

  virtual ~StreamSave();
  StreamSave(const StreamSave&) = delete;
  StreamSave& operator=(const StreamSave&) = delete;

  int32_t Kind() const { return kind_; }
  const char* KindName() const { return kindName_; }

  // A C string (null writes nothing).
  StreamSave& WriteString(const char* text);
  StreamSave& Put(char c) {
    if (pending_ < bufferSize_) {
      buffer_[pending_++] = c;
      return *this;
    }
    return WriteThrough(&c, 1);
  }
  // The real format: six decimals, trailing zeros and point removed.
  StreamSave& WriteReal(double value);
  StreamSave& WriteInt(int64_t value);
  StreamSave& WriteBool(bool value);
  StreamSave& Apply(StreamSave& (*manip)(StreamSave&)) { return manip(*this); }
  // printf-style output. Numbers formatted this way follow the process locale:
  // the object writer formats numbers with WriteReal and WriteInt instead.
  StreamSave& Format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

  // Flushes, then releases the buffer and the destination.
  virtual void Close();
  // Unbuffered write of n bytes (pending bytes are flushed first).
  virtual int64_t WriteBlock(const char* data, int64_t n);
  // Buffered write of n bytes.
  StreamSave& Write(const char* data, int64_t n) {
    if (n > 0 && data && n <= bufferSize_ - pending_) {
      std::memcpy(buffer_.get() + pending_, data, static_cast<size_t>(n));
      pending_ += static_cast<int32_t>(n);
      return *this;
    }
    return WriteThrough(data, n);
  }
  // Hands the pending bytes to the destination (and, in a subclass, pushes
  // them on, e.g. out of the stdio buffer); false on failure.
  virtual bool Flush();
  virtual int64_t Tell() = 0;
  virtual int Seek(int64_t position) = 0;
  virtual int64_t Size() = 0;
  virtual bool Error() const = 0;
  virtual std::string ErrorText() const = 0;
  virtual void ClearError() = 0;

protected:
  StreamSave(int32_t kind, const char* kindName) : kind_(kind), kindName_(kindName) {}

  // bufferSize 0 makes an unbuffered stream; below 0 the default size.
  bool AllocateBuffer(int32_t size);
  void ReleaseBuffer();
  // Hands the pending bytes to Emit and nothing more: a full buffer is
  // emptied this way. False when not all were taken.
  bool EmitPending();
  // Writes bytes to the destination directly; returns the number written.
  virtual int64_t Emit(const char* data, int64_t n) = 0;
  // Write of bytes that do not fit in the room left in the buffer (or of
  // any bytes when there is no buffer).
  StreamSave& WriteThrough(const char* data, int64_t n);

  int32_t kind_;
  const char* kindName_;
  int32_t bufferSize_ = 0;
  int32_t pending_ = 0;
  std::unique_ptr<char[]> buffer_;
};

// Line-end manipulator: CR LF.
StreamSave& EndLine(StreamSave& out);

}  // namespace koyo
