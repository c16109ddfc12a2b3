// The state of a file or folder as stat(2) gives it, kept to tell later
// whether the path has changed since (written, replaced, made or removed).
#pragma once
#include <cstdint>
#include <string>

namespace koyo {

struct WatchedPath {
  std::string path;
  bool exists = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modifiedSeconds = 0;
  int64_t modifiedNanoseconds = 0;
  int64_t changedSeconds = 0;
  int64_t changedNanoseconds = 0;

  bool operator==(const WatchedPath&) const = default;
};

// The state of `path` now.
WatchedPath WatchPath(const std::string& path);

// Whether `path` existed and had not changed for a few seconds when its state
// was taken: a file changed more recently may change again within the same
// timestamp, so what was read from it must not be kept as its state's.
bool Settled(const WatchedPath& path);

// Whether `path` is still in the state recorded.
inline bool StillUnchanged(const WatchedPath& path) { return WatchPath(path.path) == path; }

}  // namespace koyo
