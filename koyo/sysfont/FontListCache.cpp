#include "koyo/sysfont/FontListCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "koyo/platform/FileView.h"
#include "koyo/sysfont/CodePage.h"

namespace koyo {

namespace {

// "KFXFONTS" and the format version; a new version makes old files stale.
constexpr std::string_view kMagic = "KFXFONTS";
constexpr uint32_t kFormatVersion = 2;
// Bounds a damaged file cannot get past.
constexpr uint32_t kMaxCount = 1u << 20;
constexpr uint32_t kMaxString = 1u << 16;
constexpr int64_t kMaxFileSize = int64_t(256) << 20;
// Paths changed this recently (seconds) when a listing starts keep it out of
// the cache: timestamps may be coarser than the time a listing takes.
constexpr int64_t kSettleSeconds = 2;

uint64_t Fnv1a(std::string_view bytes) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

// The eight bytes at `p` as a little-endian number.
uint64_t LittleEndian64(const void* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

// The checksum that ends a file: catches damage (a torn or stray write), not
// tampering. Word by word, so that a file of a few ten kilobytes costs little
// to check on every run.
uint64_t Checksum(std::string_view bytes) {
  uint64_t hash = 0x9E3779B97F4A7C15ULL ^ bytes.size();
  auto mix = [&hash](uint64_t word) {
    hash = (hash ^ word) * 0xFF51AFD7ED558CCDULL;
    hash ^= hash >> 32;
  };
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) mix(LittleEndian64(bytes.data() + i));
  char tail[8] = {};
  std::memcpy(tail, bytes.data() + i, bytes.size() - i);
  mix(LittleEndian64(tail));
  return hash;
}

class Writer {
public:
  void U8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
  }
  void U64(uint64_t v) {
    for (int i = 0; i < 8; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
  }
  void I64(int64_t v) { U64(static_cast<uint64_t>(v)); }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void Bytes(const uint8_t* p, size_t n) { out_.append(reinterpret_cast<const char*>(p), n); }
  void Str(std::string_view s) {
    U32(static_cast<uint32_t>(s.size()));
    out_.append(s);
  }
  std::string& bytes() { return out_; }

private:
  std::string out_;
};

// Reads what Writer wrote; once a read fails every later one fails too.
class Reader {
public:
  explicit Reader(std::string_view in) : in_(in) {}
  bool ok() const { return ok_; }
  bool AtEnd() const { return pos_ == in_.size(); }

  uint8_t U8() {
    const unsigned char* p = Take(1);
    return p ? p[0] : 0;
  }
  uint32_t U32() {
    const unsigned char* p = Take(4);
    if (!p) return 0;
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
    return v;
  }
  uint64_t U64() {
    const unsigned char* p = Take(8);
    return p ? LittleEndian64(p) : 0;
  }
  int64_t I64() { return static_cast<int64_t>(U64()); }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  // `n` bytes into `out` (zeros when cut short).
  void Bytes(uint8_t* out, size_t n) {
    const unsigned char* p = Take(n);
    p ? std::memcpy(out, p, n) : std::memset(out, 0, n);
  }
  bool Bool() {
    const uint8_t v = U8();
    return v > 1 ? Fail() : v == 1;
  }
  uint32_t Count() {
    const uint32_t n = U32();
    return n > kMaxCount ? Fail() : n;
  }
  // Marks the input damaged (a value out of range); 0.
  uint8_t Fail() {
    ok_ = false;
    return 0;
  }
  std::string Str() {
    const uint32_t n = U32();
    if (!ok_ || n > kMaxString || n > in_.size() - pos_) return Fail(), std::string();
    std::string s(in_.substr(pos_, n));
    pos_ += n;
    return s;
  }

private:
  // The next `n` bytes, or null (and the input marked damaged) when fewer are left.
  const unsigned char* Take(size_t n) {
    if (!ok_ || n > in_.size() - pos_) {
      ok_ = false;
      return nullptr;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(in_.data()) + pos_;
    pos_ += n;
    return p;
  }

  std::string_view in_;
  size_t pos_ = 0;
  bool ok_ = true;
};

void WriteWatched(Writer& w, const WatchedPath& p) {
  w.Str(p.path);
  w.U8(p.exists ? 1 : 0);
  w.U64(p.device);
  w.U64(p.inode);
  w.I64(p.size);
  w.I64(p.modifiedSeconds);
  w.I64(p.modifiedNanoseconds);
  w.I64(p.changedSeconds);
  w.I64(p.changedNanoseconds);
}

WatchedPath ReadWatched(Reader& r) {
  WatchedPath p;
  p.path = r.Str();
  p.exists = r.Bool();
  p.device = r.U64();
  p.inode = r.U64();
  p.size = r.I64();
  p.modifiedSeconds = r.I64();
  p.modifiedNanoseconds = r.I64();
  p.changedSeconds = r.I64();
  p.changedNanoseconds = r.I64();
  return p;
}

void WriteRecord(Writer& w, const std::optional<FaceRecord>& record) {
  w.U8(record ? 1 : 0);
  if (!record) return;
  WriteWatched(w, record->source);
  w.U8(record->kept ? 1 : 0);
  if (!record->kept) return;
  const FaceMetrics& m = record->metrics;
  for (uint8_t v : {m.lfCharSet, m.lfPitchAndFamily, m.tmFirstChar, m.tmLastChar, m.tmPitchAndFamily}) w.U8(v);
  w.Bytes(m.otmPanoseNumber, sizeof m.otmPanoseNumber);
  for (int32_t v : {m.otmItalicAngle, m.otmrcFontBox.left, m.otmrcFontBox.top, m.otmrcFontBox.right,
                    m.otmrcFontBox.bottom, m.otmMacAscent, m.otmMacDescent}) {
    w.I32(v);
  }
  w.U32(static_cast<uint32_t>(record->advances.size()));
  for (int32_t v : record->advances) w.I32(v);
  w.U8(record->coverage ? 1 : 0);
  if (!record->coverage) return;
  w.Str(record->coverage->family);
  w.U32(static_cast<uint32_t>(record->coverage->Pages().size()));
  for (const FaceCoverage::Page& page : record->coverage->Pages()) {
    w.U32(page.number);
    w.Bytes(page.bits.data(), page.bits.size());
  }
}

// Pages in ascending order, each with a mapped character.
std::optional<FaceCoverage> ReadCoverage(Reader& r) {
  if (!r.Bool()) return std::nullopt;
  FaceCoverage coverage;
  coverage.family = r.Str();
  const uint32_t pages = r.U32();
  if (pages > FaceCoverage::kPageCount) r.Fail();
  if (r.ok()) coverage.Reserve(pages);
  for (uint32_t i = 0; i < pages && r.ok(); ++i) {
    FaceCoverage::Page page;
    page.number = r.U32();
    r.Bytes(page.bits.data(), page.bits.size());
    if (r.ok() && !coverage.AddPage(page)) r.Fail();
  }
  return coverage;
}

bool KnownCharSet(uint8_t charSet) {
  return charSet == kShiftJisCharSet || charSet == kAnsiCharSet || charSet == kMacCharSet;
}

// A record is only ever kept for the face's own file, as it existed when read,
// with one advance per code of its range or none.
std::optional<FaceRecord> ReadRecord(Reader& r, const std::string& file) {
  if (!r.Bool()) return std::nullopt;
  FaceRecord record;
  record.source = ReadWatched(r);
  if (record.source.path != file || !record.source.exists) r.Fail();
  record.kept = r.Bool();
  if (!r.ok() || !record.kept) return record;
  FaceMetrics& m = record.metrics;
  m.lfCharSet = r.U8();
  if (!KnownCharSet(m.lfCharSet)) r.Fail();
  m.lfPitchAndFamily = r.U8();
  m.tmFirstChar = r.U8();
  m.tmLastChar = r.U8();
  if (m.tmFirstChar > m.tmLastChar) r.Fail();
  m.tmPitchAndFamily = r.U8();
  r.Bytes(m.otmPanoseNumber, sizeof m.otmPanoseNumber);
  for (int32_t* v : {&m.otmItalicAngle, &m.otmrcFontBox.left, &m.otmrcFontBox.top, &m.otmrcFontBox.right,
                     &m.otmrcFontBox.bottom, &m.otmMacAscent, &m.otmMacDescent}) {
    *v = r.I32();
  }
  const uint32_t advances = r.U32();
  const uint32_t range = uint32_t(m.tmLastChar) - m.tmFirstChar + 1;
  if (advances != 0 && advances != range) r.Fail();
  for (uint32_t i = 0; i < advances && r.ok(); ++i) record.advances.push_back(r.I32());
  record.coverage = ReadCoverage(r);
  return record;
}

void WriteFace(Writer& w, const FontFaceEntry& face) {
  w.Str(face.file);
  w.U32(static_cast<uint32_t>(face.index));
  w.Str(face.fullName);
  w.Str(face.japaneseName);
  w.Str(face.postScriptName);
  w.U32(static_cast<uint32_t>(face.families.size()));
  for (const std::string& family : face.families) w.Str(family);
  w.U8(face.coversJapanese ? 1 : 0);
  WriteRecord(w, face.record);
}

FontFaceEntry ReadFace(Reader& r) {
  FontFaceEntry face;
  face.file = r.Str();
  const uint32_t index = r.U32();
  face.index = index > 0xFFFF ? r.Fail() : static_cast<int>(index);  // only default instances are listed
  face.fullName = r.Str();
  face.japaneseName = r.Str();
  face.postScriptName = r.Str();
  const uint32_t families = r.Count();
  for (uint32_t i = 0; i < families && r.ok(); ++i) face.families.push_back(r.Str());
  face.coversJapanese = r.Bool();
  face.record = ReadRecord(r, face.file);
  return face;
}

// Makes `dir` and its missing parents (mode 0700 for the ones made).
bool MakeDirectories(const std::string& dir) {
  struct stat st;
  if (dir.empty() || ::stat(dir.c_str(), &st) == 0) return !dir.empty() && S_ISDIR(st.st_mode);
  const size_t slash = dir.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeDirectories(dir.substr(0, slash))) return false;
  return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

// Writes `bytes` to a new file next to `path` and renames it over `path`.
bool WriteAtomically(const std::string& path, const std::string& bytes) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || !MakeDirectories(path.substr(0, slash))) return false;
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  size_t put = 0;
  while (put < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + put, bytes.size() - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    put += static_cast<size_t>(n);
  }
  const bool written = ::close(fd) == 0 && put == bytes.size();
  if (written && ::rename(temp.c_str(), path.c_str()) == 0) return true;
  ::unlink(temp.c_str());
  return false;
}

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The places fontconfig reads a user's configuration from, which it does not
// list when they are missing: watched so that making one is noticed.
std::vector<std::string> UserConfigurationPaths() {
  std::vector<std::string> paths;
  const std::string home = EnvironmentValue("HOME");
  std::string config = EnvironmentValue("XDG_CONFIG_HOME");
  if (config.empty() && !home.empty()) config = home + "/.config";
  if (!config.empty()) {
    paths.push_back(config + "/fontconfig");
    paths.push_back(config + "/fontconfig/fonts.conf");
    paths.push_back(config + "/fontconfig/conf.d");
  }
  if (!home.empty()) {
    paths.push_back(home + "/.fonts.conf");
    paths.push_back(home + "/.fonts.conf.d");
  }
  return paths;
}

}  // namespace

std::string FontListEnvironment() {
  static const char* const kNames[] = {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT",
                                       "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
  std::string text;
  for (const char* name : kNames) {
    const char* value = std::getenv(name);
    text += name;
    text += value ? "=" : "!";  // unset differs from set to nothing
    if (value) text += value;
    text += '\n';
  }
  return text;
}

std::string EncodeFontList(const FontListStamp& stamp, const std::vector<FontFaceEntry>& faces) {
  Writer w;
  w.bytes().append(kMagic);
  w.U32(kFormatVersion);
  w.Str(stamp.environment);
  w.U32(static_cast<uint32_t>(stamp.watched.size()));
  for (const WatchedPath& p : stamp.watched) WriteWatched(w, p);
  w.U32(static_cast<uint32_t>(faces.size()));
  for (const FontFaceEntry& face : faces) WriteFace(w, face);
  return SealFontList(w.bytes());
}

std::string SealFontList(std::string_view body) {
  Writer w;
  w.bytes().append(body);
  w.U64(Checksum(body));
  return std::move(w.bytes());
}

std::optional<std::pair<FontListStamp, std::vector<FontFaceEntry>>> DecodeFontList(std::string_view bytes) {
  if (bytes.size() < kMagic.size() + 8 || bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;
  const std::string_view body = bytes.substr(0, bytes.size() - 8);
  Reader check(bytes.substr(body.size()));
  if (check.U64() != Checksum(body)) return std::nullopt;

  Reader r(body.substr(kMagic.size()));
  if (r.U32() != kFormatVersion) return std::nullopt;
  FontListStamp stamp;
  stamp.environment = r.Str();
  const uint32_t watched = r.Count();
  for (uint32_t i = 0; i < watched && r.ok(); ++i) stamp.watched.push_back(ReadWatched(r));
  std::vector<FontFaceEntry> faces;
  const uint32_t count = r.Count();
  for (uint32_t i = 0; i < count && r.ok(); ++i) faces.push_back(ReadFace(r));
  if (!r.ok() || !r.AtEnd()) return std::nullopt;
  return std::make_pair(std::move(stamp), std::move(faces));
}

bool StampStillHolds(const FontListStamp& stamp, const std::string& environment) {
  if (stamp.environment != environment) return false;
  for (const WatchedPath& p : stamp.watched) {
    if (!(WatchPath(p.path) == p)) return false;
  }
  return true;
}

std::string FontListCachePath() {
  if (EnvironmentValue("KANAFIX_FONT_CACHE") == "0") return std::string();
  std::string base = EnvironmentValue("XDG_CACHE_HOME");
  if (base.empty() || base[0] != '/') {
    const std::string home = EnvironmentValue("HOME");
    if (home.empty()) return std::string();
    base = home + "/.cache";
  }
  // The format version is in the name too: builds of different formats that
  // run under the same environment each keep their own file instead of
  // rewriting each other's on every run.
  char name[64];
  std::snprintf(name, sizeof name, "/kanafix/fonts-v%u-%016llx.cache", kFormatVersion,
                static_cast<unsigned long long>(Fnv1a(FontListEnvironment())));
  return base + name;
}

bool StoreFontList(const std::string& cachePath, const FontListStamp& stamp,
                   const std::vector<FontFaceEntry>& faces) {
  return !cachePath.empty() && WriteAtomically(cachePath, EncodeFontList(stamp, faces));
}

std::vector<FontFaceEntry> CachedFontFaces(const std::string& cachePath, bool* fromCache,
                                           std::optional<FontListStamp>* kept) {
  if (fromCache) *fromCache = false;
  if (kept) kept->reset();
  const std::string environment = FontListEnvironment();
  if (!cachePath.empty()) {
    // Read whole (a few ten kilobytes): the file is only ever replaced by
    // rename, so what is read is one version of it.
    if (platform::FileView file; file.Open(cachePath, kMaxFileSize)) {
      auto cached = DecodeFontList(file.Bytes());
      if (cached && StampStillHolds(cached->first, environment)) {
        if (fromCache) *fromCache = true;
        if (kept) *kept = std::move(cached->first);
        return std::move(cached->second);
      }
    }
  }
  timespec started{};
  ::clock_gettime(CLOCK_REALTIME, &started);
  std::vector<std::string> paths;
  std::vector<FontFaceEntry> faces = EnumerateFontFaces(&paths);
  if (cachePath.empty() || paths.empty()) return faces;
  for (std::string& path : UserConfigurationPaths()) paths.push_back(std::move(path));
  FontListStamp stamp;
  stamp.environment = environment;
  for (const std::string& path : paths) {
    stamp.watched.push_back(WatchPath(path));
    // A path changed while (or just before) fontconfig read it may hold what
    // the listing missed: such a listing is used but not kept.
    if (stamp.watched.back().modifiedSeconds + kSettleSeconds >= started.tv_sec) return faces;
  }
  if (StoreFontList(cachePath, stamp, faces) && kept) *kept = std::move(stamp);
  return faces;
}

}  // namespace koyo
