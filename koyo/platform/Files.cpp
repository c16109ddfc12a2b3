/*
 * Thin POSIX wrappers for temporary files, path checks, renaming, truncation, permissions and path
 * resolution. A null path gives false (or -1 for FileSize) instead of reaching the system call.
 * Most calls leave errno as the failing call set it.
 */
#include "koyo/platform/Files.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace koyo::platform {

std::string SystemTempDirectory() {
  const char* dir = std::getenv("TMPDIR");
  if (dir && *dir) return dir;
  return "/tmp";
}

// The pattern is base, then prefix, then "XXXXXX", which mkostemp replaces to create a unique
// file. The descriptor is closed at once, so the empty file stays on disk and only its name is
// returned. Example: dir "/d" and prefix "p" give the pattern "/d/pXXXXXX".
bool MakeTempFile(const char* dir, const char* prefix, std::string& out) {
  std::string base = (dir && *dir) ? std::string(dir) : SystemTempDirectory();
  if (base.empty() || base.back() != kPathSeparator) base += kPathSeparator;
  std::string pattern = base + (prefix ? prefix : "") + "XXXXXX";
  int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  out = pattern;
  return true;
}

// stat follows symbolic links, so a link to a regular file counts.
bool FileExists(const char* path) {
  struct stat st;
  return path && ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const char* path) {
  struct stat st;
  return path && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool RemoveFile(const char* path) { return path && ::unlink(path) == 0; }

bool RenameFile(const char* from, const char* to) { return from && to && ::rename(from, to) == 0; }

int64_t FileSize(const char* path) {
  struct stat st;
  if (!path || ::stat(path, &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool TruncateFile(const char* path, int64_t size) {
  if (!path || size < 0) {
    errno = EINVAL;
    return false;
  }
  int rc;
  // A truncate interrupted by a signal is tried again.
  do {
    rc = ::truncate(path, static_cast<off_t>(size));
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

bool SameFile(const char* a, const char* b) {
  struct stat sa;
  struct stat sb;
  if (!a || !b || ::stat(a, &sa) != 0 || ::stat(b, &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool CopyPermissions(const char* source, const char* target) {
  struct stat st;
  if (!source || !target) {
    errno = EINVAL;
    return false;
  }
  if (::stat(source, &st) != 0) return false;
  // The mask keeps the permission, setuid, setgid and sticky bits and drops the file type.
  return ::chmod(target, st.st_mode & 07777) == 0;
}

size_t MaxPathLength() { return PATH_MAX; }

bool RealPath(const char* path, std::string& out) {
  if (!path || !*path) {
    errno = ENOENT;
    return false;
  }
  // With a null buffer realpath allocates the result, which is freed after it is copied.
  char* resolved = ::realpath(path, nullptr);
  if (!resolved) return false;
  out = resolved;
  std::free(resolved);
  return true;
}

// "a/b" gives "a", "/b" gives "/", and "b" gives ".".
std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind(kPathSeparator);
  if (slash == std::string::npos) return ".";
  if (slash == 0) return std::string(1, kPathSeparator);
  return path.substr(0, slash);
}

}  // namespace koyo::platform
