/*
 * Takes a path's stat(2) state for later comparison, and judges whether that state is old enough
 * for what was read from the path to be kept.
 */
#include "koyo/sysfont/WatchedPath.h"

#include <sys/stat.h>

#include <ctime>

namespace koyo {

WatchedPath WatchPath(const std::string& path) {
  WatchedPath watched;
  watched.path = path;
  struct stat st;
  // A path that cannot be stat'ed is recorded as not existing with every other field zero, so two
  // such states compare equal.
  if (::stat(path.c_str(), &st) != 0) return watched;
  watched.exists = true;
  watched.device = static_cast<uint64_t>(st.st_dev);
  watched.inode = static_cast<uint64_t>(st.st_ino);
  watched.size = static_cast<int64_t>(st.st_size);
  watched.modifiedSeconds = st.st_mtim.tv_sec;
  watched.modifiedNanoseconds = st.st_mtim.tv_nsec;
  watched.changedSeconds = st.st_ctim.tv_sec;
  watched.changedNanoseconds = st.st_ctim.tv_nsec;
  return watched;
}

bool Settled(const WatchedPath& path) {
  constexpr int64_t kSettleSeconds = 2;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  // Only whole seconds count: a file modified at second 100 is settled when now is 103, not when
  // it is 102.
  return path.exists && path.modifiedSeconds + kSettleSeconds < now.tv_sec;
}

}  // namespace koyo
