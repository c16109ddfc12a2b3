#include "koyo/object/PendingFileSave.h"

#include <cerrno>
#include <sys/types.h>

#include "koyo/platform/SystemError.h"

namespace koyo {

PendingFileSave::~PendingFileSave() { Discard(); }

bool PendingFileSave::Open(const char* path, int64_t length, Ready ready) {
  Discard();
  error_ = 0;
  flushed_ = false;
  touched_ = false;
  if (!path || !*path || length < 0) {
    error_ = EINVAL;
    return false;
  }
  errno = 0;
  file_ = std::fopen(path, "ab");
  if (!file_) {
    Fail(errno);
    return false;
  }
  // Writes gather in the stream's buffer, which a full buffer empties into
  // memory (or, once flushed, into the file): only an explicit Flush starts
  // writing the file. The C library adds no buffer of its own, so that what
  // gathered reaches the file in one write.
  if (std::setvbuf(file_, nullptr, _IONBF, 0) != 0 || !AllocateBuffer(-1)) {
    std::fclose(file_);
    file_ = nullptr;
    Fail(ENOMEM);
    return false;
  }
  path_ = path;
  base_ = length;
  written_ = 0;
  ready_ = std::move(ready);
  return true;
}

int64_t PendingFileSave::Emit(const char* data, int64_t n) {
  if (base_ < 0 || n <= 0 || error_ != 0) return 0;
  if (!flushed_) {
    bytes_.append(data, static_cast<size_t>(n));
    written_ += n;
    return n;
  }
  errno = 0;
  size_t done = std::fwrite(data, 1, static_cast<size_t>(n), file_);
  if (static_cast<int64_t>(done) < n) Fail(errno);
  written_ += static_cast<int64_t>(done);
  return static_cast<int64_t>(done);
}

int64_t PendingFileSave::Tell() {
  if (base_ < 0) return -1;
  return base_ + written_ + pending_;
}

bool PendingFileSave::Flush() {
  if (base_ < 0 || !file_) return false;
  EmitPending();
  if (!flushed_) {
    flushed_ = true;
    errno = 0;
    if (ready_ && !ready_()) {
      Fail(errno);
      return false;
    }
    // Positions were counted from the length the file was to have.
    errno = 0;
    if (fseeko(file_, 0, SEEK_END) != 0 || ftello(file_) != base_) {
      Fail(errno);
      return false;
    }
    touched_ = true;
    if (!bytes_.empty() && std::fwrite(bytes_.data(), 1, bytes_.size(), file_) != bytes_.size()) Fail(errno);
    bytes_.clear();
    bytes_.shrink_to_fit();
  }
  if (error_ == 0 && std::fflush(file_) != 0) Fail(errno);
  return error_ == 0;
}

void PendingFileSave::Close() {
  if (base_ < 0) return;
  Flush();
  if (file_ && std::fclose(file_) != 0) Fail(errno);
  file_ = nullptr;
  Discard();
}

void PendingFileSave::Discard() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  bytes_.clear();
  bytes_.shrink_to_fit();
  base_ = -1;
  ready_ = nullptr;
  path_.clear();
  ReleaseBuffer();
}

std::string PendingFileSave::ErrorText() const { return platform::ErrorText(error_); }

}  // namespace koyo
