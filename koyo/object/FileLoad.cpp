/*
 * Reads one window of a file, or standard input, for the StreamLoad buffer. Open fixes the window
 * and sets sourcePos_ to its start; Refill fills the buffer through ReadSource from sourcePos_;
 * Tell and Seek convert between window positions and that buffer. A regular file is read with
 * pread at windowStart_ + sourcePos_, so no file offset is kept, while standard input uses plain
 * read and has no window. Failures keep errno, or a fallback number, in error_.
 */
#include "koyo/object/FileLoad.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "koyo/platform/SystemError.h"

namespace koyo {

static_assert(sizeof(off_t) >= 8, "file positions must be 64-bit");

FileLoad::~FileLoad() { Close(); }

// Callers set errno to 0 before the system call, so an old value is not taken; the fallback covers
// a failure that leaves errno unset.
void FileLoad::StoreError(int fallback) { error_ = errno != 0 ? errno : fallback; }

bool FileLoad::Open(const char* path, const char*, int64_t windowStart, int64_t windowLength,
                    int32_t bufferSize) {
  // Reopening first closes any earlier file and drops its buffer.
  Close();
  error_ = 0;
  failed_ = false;
  if (!AllocateBuffer(bufferSize)) {
    error_ = ENOMEM;
    return false;
  }
  if (!path || !*path) {
    // Standard input is never closed by Close, because isStdin_ guards it. Its windowLength_ of -1
    // is not used: Remaining reports no limit for it.
    fd_ = STDIN_FILENO;
    isStdin_ = true;
    windowStart_ = 0;
    windowLength_ = -1;
    sourcePos_ = 0;
    return true;
  }
  if (windowStart < 0) {
    error_ = EINVAL;
    ReleaseBuffer();
    return false;
  }
  errno = 0;
  fd_ = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    StoreError(ENOENT);
    ReleaseBuffer();
    return false;
  }
  path_ = path;
  struct stat st;
  errno = 0;
  // A failed fstat or a directory both fail here, with EISDIR when errno was left at 0.
  if (::fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
    StoreError(EISDIR);
    Close();
    return false;
  }
  int64_t fileSize = static_cast<int64_t>(st.st_size);
  if (!S_ISREG(st.st_mode)) {
    // A device or pipe has no size to ask; the end of the window is where
    // seeking to the end says it is.
    off_t end = ::lseek(fd_, 0, SEEK_END);
    if (end < 0) {
      StoreError(EIO);
      Close();
      return false;
    }
    fileSize = static_cast<int64_t>(end);
  }
  // A 1000-byte file with windowStart 200 and windowLength 1000 gives remaining 800, so the window
  // is 800 bytes. A start past the end gives a window of 0 bytes.
  int64_t remaining = std::max<int64_t>(0, fileSize - windowStart);
  windowStart_ = windowStart;
  windowLength_ = windowLength < 0 ? remaining : std::min(windowLength, remaining);
  sourcePos_ = 0;
  return true;
}

void FileLoad::Close() {
  if (fd_ >= 0 && !isStdin_) ::close(fd_);
  fd_ = -1;
  isStdin_ = false;
  stdinEnded_ = false;
  path_.clear();
  windowStart_ = 0;
  windowLength_ = 0;
  sourcePos_ = 0;
  bufferStart_ = 0;
  StreamLoad::Close();
}

int64_t FileLoad::Remaining() const {
  if (isStdin_) return INT64_MAX;
  return std::max<int64_t>(0, windowLength_ - sourcePos_);
}

int64_t FileLoad::ReadSource(char* buf, int64_t n) {
  if (fd_ < 0 || n <= 0) return 0;
  // Reads never pass the window end. For example, a request of 4096 bytes with 10 left in the
  // window asks for 10.
  int64_t want = std::min(n, Remaining());
  if (want <= 0) return 0;
  int64_t got = 0;
  while (got < want) {
    // Each read asks for at most SSIZE_MAX bytes, so the count fits in read's result type.
    size_t chunk = static_cast<size_t>(std::min<int64_t>(want - got, SSIZE_MAX));
    errno = 0;
    ssize_t r = isStdin_ ? ::read(fd_, buf + got, chunk)
                         : ::pread(fd_, buf + got, chunk, static_cast<off_t>(windowStart_ + sourcePos_ + got));
    if (r < 0) {
      // A read interrupted by a signal is retried at the same place.
      if (errno == EINTR) continue;
      StoreError(EIO);
      failed_ = true;
      break;
    }
    if (r == 0) {
      if (isStdin_) {
        stdinEnded_ = true;
      } else {
        // The file ended inside the window: it shrank since it was opened.
        StoreError(EIO);
      }
      break;
    }
    got += r;
  }
  // The bytes got before a failure or the end still count, so sourcePos_ stays just past the
  // buffered bytes.
  sourcePos_ += got;
  return got;
}

int64_t FileLoad::ReadFileAt(int64_t position, char* out, int64_t n) const {
  if (fd_ < 0 || isStdin_ || position < 0 || n < 0) return -1;
  int64_t got = 0;
  while (got < n) {
    const size_t chunk = static_cast<size_t>(std::min<int64_t>(n - got, SSIZE_MAX));
    const ssize_t r = ::pread(fd_, out + got, chunk, static_cast<off_t>(position + got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    got += r;
  }
  return got;
}

bool FileLoad::Refill() {
  DropBuffer();
  if (fd_ < 0 || !buffer_) return false;
  // Records where the new buffer starts, so that Seek can tell whether a position lies inside it.
  bufferStart_ = sourcePos_;
  int64_t got = ReadSource(buffer_.get(), bufferSize_);
  count_ = static_cast<int32_t>(got);
  return got > 0;
}

int64_t FileLoad::Tell() const {
  if (fd_ < 0 || failed_) return -1;
  // The source stands past the buffer, so the bytes not yet taken are subtracted. For example,
  // sourcePos_ 4096, count_ 4096 and pos_ 100 give position 100.
  return sourcePos_ - (count_ - pos_);
}

int FileLoad::Seek(int64_t position) {
  if (fd_ < 0 || position < 0) return -1;
  // The window end itself is allowed: seeking there leaves the input at its end.
  if (!isStdin_ && position > windowLength_) return -1;
  failed_ = false;
  // A place inside the buffer is reached without reading again, as long as
  // the buffer still ends where the source stands (ReadBlock reads past it).
  if (count_ > 0 && bufferStart_ + count_ == sourcePos_ && position >= bufferStart_ && position < sourcePos_) {
    pos_ = static_cast<int32_t>(position - bufferStart_);
    return 0;
  }
  // For a file, nothing is read now; the next Refill reads from sourcePos_ with pread.
  DropBuffer();
  if (isStdin_) {
    stdinEnded_ = false;
    errno = 0;
    // Standard input can only move if it is seekable; otherwise EIO or errno is stored and the
    // position stays.
    if (::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) {
      StoreError(EIO);
      return -1;
    }
  }
  sourcePos_ = position;
  return 0;
}

int64_t FileLoad::Size() const {
  if (fd_ < 0 || isStdin_) return 0;
  return windowLength_;
}

bool FileLoad::AtEnd() const {
  if (pos_ < count_) return false;
  if (fd_ < 0) return true;
  // Standard input ends only after a read returned no bytes, or after a read failed.
  if (isStdin_) return stdinEnded_ || failed_;
  return sourcePos_ >= windowLength_ || failed_;
}

std::string FileLoad::ErrorText() const { return platform::ErrorText(error_); }

}  // namespace koyo
