#include "koyo/platform/FileView.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace koyo::platform {

bool FileView::Open(const std::string& path, int64_t maxSize) {
  Close();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= maxSize;
  if (ok) {
    // Read, not mapped: unmapping a view costs a flush of the address
    // translations, which on virtual machines takes longer than copying a
    // file of this size. A file cut short while it is read fails.
    const size_t size = static_cast<size_t>(st.st_size);
    if (size > 0) bytes_ = std::make_unique_for_overwrite<char[]>(size);
    size_t got = 0;
    while (ok && got < size) {
      const ssize_t n = ::read(fd, bytes_.get() + got, size - got);
      if (n < 0 && errno == EINTR) continue;
      ok = n > 0;
      if (ok) got += static_cast<size_t>(n);
    }
    if (ok) {
      size_ = size;
    } else {
      Close();
    }
  }
  ::close(fd);
  return ok;
}

void FileView::Close() {
  bytes_.reset();
  size_ = 0;
}

}  // namespace koyo::platform
