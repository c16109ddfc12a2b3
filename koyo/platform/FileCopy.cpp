#include "koyo/platform/FileCopy.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "koyo/platform/Files.h"

namespace koyo::platform {

namespace {

// The kernel copy is asked for this much at a time, so that a cancelled copy
// stops soon.
constexpr size_t kChunk = size_t{64} << 20;
// A file up to this size is copied at once by Start: starting a thread would
// cost about as much as the copy, and there is little reading to overlap it.
constexpr off_t kCopyAtOnce = off_t{256} << 10;

bool WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

}  // namespace

bool CopyFile(const char* source, const char* target) {
  FileCopy copy;
  return copy.Run(source, target);
}

FileCopy::~FileCopy() {
  if (state_ == State::kRunning) Cancel();
}

bool FileCopy::Run(const char* source, const char* target) {
  if (state_ != State::kIdle) {
    errno = EBUSY;
    return false;
  }
  if (!Open(source, target)) return false;
  state_ = State::kRunning;
  Copy();
  return Conclude();
}

bool FileCopy::Start(const char* source, const char* target) {
  if (state_ != State::kIdle) {
    errno = EBUSY;
    return false;
  }
  if (!Open(source, target)) return false;
  state_ = State::kRunning;
  // Made at once, the copy is still concluded by Finish or Cancel, as a copy
  // on a thread is.
  if (size_ <= kCopyAtOnce) {
    Copy();
    return true;
  }
  try {
    worker_ = std::thread([this] { Copy(); });
  } catch (...) {
    // No thread to be had: the copy is made here instead.
    Copy();
    Conclude();
  }
  return true;
}

bool FileCopy::Finish() {
  if (state_ == State::kRunning) {
    if (worker_.joinable()) worker_.join();
    Conclude();
  }
  if (state_ == State::kIdle) {
    errno = EINVAL;
    return false;
  }
  errno = resultError_;
  return result_;
}

void FileCopy::Cancel() {
  if (state_ != State::kRunning) return;
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
  copied_ = false;
  error_ = ECANCELED;
  Conclude();
}

bool FileCopy::Open(const char* source, const char* target) {
  if (!source || !target || !*source || !*target) {
    errno = ENOENT;
    return false;
  }
  // O_NONBLOCK keeps the opens from waiting on a FIFO (for a writer, or for
  // a reader); regular files ignore it.
  int in = ::open(source, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return false;
  struct stat st;
  if (::fstat(in, &st) != 0) {
    int e = errno;
    ::close(in);
    errno = e;
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(in);
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  struct stat tst;
  bool existed = ::stat(target, &tst) == 0;
  if (existed && tst.st_dev == st.st_dev && tst.st_ino == st.st_ino) {
    // Copying a file onto itself would truncate it first and lose it.
    ::close(in);
    errno = EINVAL;
    return false;
  }
  int out = ::open(target, O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, st.st_mode & 0666);
  if (out < 0) {
    int e = errno;
    ::close(in);
    errno = e;
    return false;
  }
  // Only a regular file is replaced: a device or a FIFO under the target's
  // name is neither written nor, later, removed as if it were a copy. An empty
  // target is not truncated: on some file systems cutting a file to nothing
  // makes its close wait to push the new contents towards the disk.
  struct stat ost;
  int refused = 0;
  if (::fstat(out, &ost) != 0) {
    refused = errno;
  } else if (!S_ISREG(ost.st_mode)) {
    refused = EINVAL;
  } else if (ost.st_size != 0 && ::ftruncate(out, 0) != 0) {
    refused = errno;
  }
  if (refused) {
    ::close(out);
    ::close(in);
    if (!existed) ::unlink(target);
    errno = refused;
    return false;
  }
  in_ = in;
  out_ = out;
  size_ = st.st_size;
  target_ = target;
  cancel_ = false;
  return true;
}

// Copies the source to the target: the kernel copy first, plain reads and
// writes when the file systems do not support it. Runs on the copying thread
// when there is one, and touches nothing but the two files and its results.
void FileCopy::Copy() {
  copied_ = false;
  error_ = 0;
  off_t left = size_;
  bool kernel = true;
  while (left > 0 && kernel) {
    if (cancel_) {
      error_ = ECANCELED;
      return;
    }
    size_t want = static_cast<size_t>(left) < kChunk ? static_cast<size_t>(left) : kChunk;
    ssize_t n = ::copy_file_range(in_, nullptr, out_, nullptr, want, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP) {
        kernel = false;
        break;
      }
      error_ = errno;
      return;
    }
    if (n == 0) break;  // the source shrank under us
    // A hint: its failure changes nothing in the copy.
    if (writeBack_) (void)::sync_file_range(out_, size_ - left, n, SYNC_FILE_RANGE_WRITE);
    left -= n;
  }
  if (kernel) {
    copied_ = true;
    return;
  }
  char buf[1 << 16];
  for (;;) {
    if (cancel_) {
      error_ = ECANCELED;
      return;
    }
    ssize_t r = ::read(in_, buf, sizeof buf);
    if (r < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      return;
    }
    if (r == 0) break;
    if (!WriteAll(out_, buf, static_cast<size_t>(r))) {
      error_ = errno;
      return;
    }
  }
  copied_ = true;
}

// Closes both files once the copy has ended and settles the result; a target
// that did not get every byte is removed rather than left looking like a file.
bool FileCopy::Conclude() {
  bool ok = copied_;
  int e = error_;
  if (::close(out_) != 0 && ok) {
    ok = false;
    e = errno;
  }
  ::close(in_);
  in_ = out_ = -1;
  if (!ok) ::unlink(target_.c_str());
  state_ = State::kDone;
  result_ = ok;
  resultError_ = ok ? 0 : e;
  errno = resultError_;
  return ok;
}

}  // namespace koyo::platform
