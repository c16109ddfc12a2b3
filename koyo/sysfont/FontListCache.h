// The listing of installed faces kept in a file between runs, so that a run
// need not load fontconfig's configuration to know which faces there are.
//
// The file holds the faces and, to tell whether they are still what fontconfig
// would list, a stamp: the environment that chooses fontconfig's configuration,
// fontconfig's version, and the state (device, inode, size, times, or absence)
// of every configuration file and folder and every font folder fontconfig used.
// A listing whose stamp no longer matches, or that cannot be read, is listed
// again and the file rewritten (atomically, by rename); a folder that cannot be
// written only costs the listing each time.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "koyo/sysfont/FontEnumeration.h"

namespace koyo {

// The state of one watched path, as stat(2) gives it.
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

// What a cached listing was made under.
struct FontListStamp {
  std::string environment;  // FontListEnvironment() when made
  int fontconfigVersion = 0;
  std::vector<WatchedPath> watched;
};

// The environment variables that choose fontconfig's configuration and the
// user's font and configuration folders, as one string (name=value lines).
std::string FontListEnvironment();

// The bytes of a cache file holding `faces` under `stamp`.
std::string EncodeFontList(const FontListStamp& stamp, const std::vector<FontFaceEntry>& faces);
// `body` with the checksum that ends every file appended (what EncodeFontList
// does last; for tests and fuzzing of the decoder behind the checksum).
std::string SealFontList(std::string_view body);
// Reads bytes written by EncodeFontList; nothing when they are damaged, cut
// short or of another format version.
std::optional<std::pair<FontListStamp, std::vector<FontFaceEntry>>> DecodeFontList(std::string_view bytes);

// Whether `stamp` still describes the system: the same environment and
// fontconfig version as `environment` and `version`, and every watched path
// in the state recorded.
bool StampStillHolds(const FontListStamp& stamp, const std::string& environment, int version);

// The cache file for the present environment: under $XDG_CACHE_HOME/kanafix
// (or ~/.cache/kanafix), named after a hash of FontListEnvironment(). Empty
// when neither XDG_CACHE_HOME nor HOME is set, or KANAFIX_FONT_CACHE is "0".
std::string FontListCachePath();

// The installed faces (EnumerateFontFaces), from the cache file at `cachePath`
// when it holds a listing that still holds, else listed through fontconfig and
// written there (the folder is made when missing). An empty `cachePath` lists
// every time. `fromCache`, when given, tells which way the listing came.
std::vector<FontFaceEntry> CachedFontFaces(const std::string& cachePath, bool* fromCache = nullptr);

}  // namespace koyo
