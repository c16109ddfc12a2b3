#include "front/InPlaceTarget.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

#include "front/DriverMessage.h"
#include "koyo/platform/SystemError.h"

namespace kanafix {

namespace {

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The same file with the same length and modification time.
bool SameState(const struct stat& a, const struct stat& b) {
  return SameFile(a, b) && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

}  // namespace

InPlaceTarget::InPlaceTarget(std::string path, std::string shown)
    : path_(std::move(path)), shown_(std::move(shown)) {}

InPlaceTarget::~InPlaceTarget() {
  if (fd_ >= 0) ::close(fd_);
}

bool InPlaceTarget::Open() {
  // O_NONBLOCK: a FIFO put under the name meanwhile does not hold the open.
  fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0 || ::fstat(fd_, &opened_) != 0) return false;
  if (!S_ISREG(opened_.st_mode)) {
    errno = S_ISDIR(opened_.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  // The effective user's permission, as a write would be checked (a
  // read-only mount and an immutable file count too).
  if (::faccessat(AT_FDCWD, path_.c_str(), W_OK, AT_EACCESS) != 0) {
    notWritable_ = true;
    return false;
  }
  return true;
}

bool InPlaceTarget::Ready() {
  if (!decided_) {
    decided_ = true;
    struct stat now, named;
    if (::fstat(fd_, &now) != 0 || ::stat(path_.c_str(), &named) != 0) {
      // The name gone is a change too.
      changed_ = errno == ENOENT;
      error_ = errno;
    } else if (!SameState(now, opened_) || !SameFile(named, opened_)) {
      changed_ = true;
      error_ = ESTALE;
    } else {
      appending_ = true;
    }
  }
  errno = error_;
  return appending_;
}

DriverFailure InPlaceTarget::Failure() const {
  DriverFailure failure;
  if (changed_) {
    SetDriverMessage(failure.message, "file changed during the repair: %s", shown_.c_str());
  } else {
    SetDriverMessage(failure.message, "system error: %s", koyo::platform::ErrorText(error_).c_str());
    failure.quiet = true;
  }
  return failure;
}

bool InPlaceTarget::Sync() {
  if (!Grown()) return true;
  while (::fdatasync(fd_) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

void InPlaceTarget::Restore() {
  if (!appending_ || !Grown()) return;
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return;
  struct stat st;
  if (::fstat(fd, &st) == 0 && SameFile(st, opened_)) (void)::ftruncate(fd, opened_.st_size);
  ::close(fd);
}

bool InPlaceTarget::Grown() const {
  struct stat st;
  return fd_ >= 0 && ::fstat(fd_, &st) == 0 && st.st_size > opened_.st_size;
}

}  // namespace kanafix
