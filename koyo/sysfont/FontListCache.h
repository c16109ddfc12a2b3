// The listing of installed faces kept in a file between runs, so that a run
// need not load fontconfig (nor its configuration) to know which faces there
// are.
//
// The file holds the faces, each with what runs have read from its own file
// (FaceRecord, valid while that file is in the state recorded), and, to tell
// whether they are still what fontconfig would list, a stamp: the environment
// that chooses fontconfig's configuration and the state (device, inode, size,
// times, or absence) of every configuration file and folder and every font
// folder fontconfig used, and of the fontconfig and FreeType library files.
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
#include "koyo/sysfont/WatchedPath.h"

namespace koyo {

// What a cached listing was made under.
struct FontListStamp {
  std::string environment;  // FontListEnvironment() when made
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

// Whether `stamp` still describes the system: the same environment as
// `environment`, and every watched path in the state recorded.
bool StampStillHolds(const FontListStamp& stamp, const std::string& environment);

// The cache file for the present environment: under $XDG_CACHE_HOME/kanafix
// (or ~/.cache/kanafix), named after the format version and a hash of
// FontListEnvironment(). Empty
// when neither XDG_CACHE_HOME nor HOME is set, or KANAFIX_FONT_CACHE is "0".
std::string FontListCachePath();

// The installed faces (EnumerateFontFaces), from the cache file at `cachePath`
// when it holds a listing that still holds, else listed through fontconfig and
// written there (the folder is made when missing). An empty `cachePath` lists
// every time. `fromCache`, when given, tells which way the listing came;
// `kept`, when given, receives the stamp of a listing that is in the cache
// file (nothing when it could not be kept), for StoreFontList.
std::vector<FontFaceEntry> CachedFontFaces(const std::string& cachePath, bool* fromCache = nullptr,
                                           std::optional<FontListStamp>* kept = nullptr);

// Writes `faces` (with the records read since) under `stamp` to the cache
// file at `cachePath`, atomically; false when it cannot be written.
bool StoreFontList(const std::string& cachePath, const FontListStamp& stamp,
                   const std::vector<FontFaceEntry>& faces);

}  // namespace koyo
