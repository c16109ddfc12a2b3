#include "koyo/sysfont/FaceReader.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "koyo/sysfont/CodePage.h"
#include "koyo/sysfont/FontLibraries.h"

namespace koyo {

namespace {

// The faces read last, kept open for the whole process: a worker that repairs
// many files asks for the same few faces over and over, and opening a large
// face costs far more than what is read from it. A kept face is used again only
// while its file has the same device, inode, size and modification time;
// otherwise it is opened anew. One lock guards the FreeType library and every
// face, so faces can be read from any thread.
class OpenFaces {
public:
  static OpenFaces& Instance() {
    static OpenFaces instance;
    return instance;
  }
  OpenFaces() { KeepFreeTypeLibraryAlive(); }
  ~OpenFaces() {
    Clear();
    if (library_) FT_Done_FreeType(library_);
  }

  // Runs `use` on face `index` of `file` (null when it cannot be opened) under
  // the lock, and returns what it returns.
  template <class Use>
  auto With(const std::string& file, int index, Use&& use) {
    std::lock_guard<std::mutex> hold(lock_);
    return use(Find(file, index));
  }

  void Clear() {
    std::lock_guard<std::mutex> hold(lock_);
    for (Kept& kept : kept_) FT_Done_Face(kept.face);
    kept_.clear();
  }

  size_t Opened() const { return opened_; }

private:
  // How many faces stay open (the fonts of one batch are usually few).
  static constexpr size_t kKept = 8;

  struct Kept {
    std::string file;
    int index = 0;
    struct stat state {};
    FT_Face face = nullptr;
  };

  static bool SameState(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
  }

  FT_Face Find(const std::string& file, int index) {
    struct stat state {};
    if (::stat(file.c_str(), &state) != 0) return nullptr;
    for (size_t i = 0; i < kept_.size(); ++i) {
      if (kept_[i].file != file || kept_[i].index != index) continue;
      if (SameState(kept_[i].state, state)) {
        std::rotate(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(i),
                    kept_.begin() + static_cast<std::ptrdiff_t>(i) + 1);  // most recent first
        return kept_.front().face;
      }
      FT_Done_Face(kept_[i].face);
      kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
    if (!library_ && (!FreeTypeAvailable() || FT_Init_FreeType(&library_) != 0)) {
      library_ = nullptr;
      return nullptr;
    }
    FT_Face face = nullptr;
    ++opened_;
    if (FT_New_Face(library_, file.c_str(), index, &face) != 0) return nullptr;
    if (kept_.size() == kKept) {
      FT_Done_Face(kept_.back().face);
      kept_.pop_back();
    }
    kept_.insert(kept_.begin(), Kept{file, index, state, face});
    return face;
  }

  std::mutex lock_;
  std::atomic<size_t> opened_{0};
  FT_Library library_ = nullptr;
  std::vector<Kept> kept_;  // most recently used first
};

// OS/2 ulCodePageRange1 bits of the kept character sets.
constexpr FT_ULong kCodePage932 = 1UL << 17;
constexpr FT_ULong kCodePage1252 = 1UL << 0;
constexpr FT_ULong kCodePageMacRoman = 1UL << 29;

// PANOSE family kinds and the Latin text proportion "monospaced".
constexpr uint8_t kPanoseLatinText = 2;
constexpr uint8_t kPanoseLatinHandWritten = 3;
constexpr uint8_t kPanoseLatinDecorative = 4;
constexpr uint8_t kPanoseMonospaced = 9;

uint8_t FamilyBits(const uint8_t* panose, bool monospaced) {
  if (monospaced) return kFamilyModern;
  switch (panose[0]) {
    case kPanoseLatinText: {
      const uint8_t serif = panose[1];
      if (serif >= 2 && serif <= 10) return kFamilyRoman;   // cove .. triangle
      if (serif >= 11 && serif <= 15) return kFamilySwiss;  // sans serif kinds
      return 0;
    }
    case kPanoseLatinHandWritten:
      return kFamilyScript;
    case kPanoseLatinDecorative:
      return kFamilyDecorative;
    default:
      return 0;
  }
}

int32_t RoundFixed(FT_Fixed value) {
  const int64_t v = value;
  return static_cast<int32_t>(v >= 0 ? (v + 0x8000) >> 16 : -((-v + 0x8000) >> 16));
}

}  // namespace

int32_t ScaleToThousandths(int64_t value, int64_t unitsPerEm) {
  if (unitsPerEm <= 0) return 0;
  const int64_t scaled = value * 1000;
  const int64_t half = unitsPerEm / 2;
  const int64_t rounded = scaled >= 0 ? (scaled + half) / unitsPerEm : -((-scaled + half) / unitsPerEm);
  return static_cast<int32_t>(rounded);
}

namespace {

// Fills the record fields (all but the width source) from an open face; false
// when the face is not kept (see ReadFaceRecord).
bool FillRecord(FT_Face face, TrueTypeInfo& record) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
  // Code page bits exist from OS/2 version 1 on; FreeType marks a missing table 0xFFFF.
  if (!os2 || os2->version == 0xFFFF || os2->version < 1 || !head || !hhea) return false;
  const int64_t upem = head->Units_Per_EM;
  if (upem <= 0) return false;

  const FT_ULong codePages = os2->ulCodePageRange1;
  if (codePages & kCodePage932) {
    record.lfCharSet = kShiftJisCharSet;
  } else if (codePages & kCodePage1252) {
    record.lfCharSet = kAnsiCharSet;
  } else if (codePages & kCodePageMacRoman) {
    record.lfCharSet = kMacCharSet;
  } else {
    return false;
  }
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) return false;

  for (int i = 0; i < 10; ++i) record.otmPanoseNumber[i] = os2->panose[i];
  const bool fixedByPost = post && post->isFixedPitch != 0;
  const bool fixedByPanose =
      record.otmPanoseNumber[0] == kPanoseLatinText && record.otmPanoseNumber[3] == kPanoseMonospaced;
  const bool monospaced = fixedByPost || fixedByPanose;
  const uint8_t family = FamilyBits(record.otmPanoseNumber, monospaced);
  record.lfPitchAndFamily = static_cast<uint8_t>((monospaced ? kFixedPitch : kVariablePitch) | family);
  record.tmPitchAndFamily =
      static_cast<uint8_t>((monospaced ? 0 : kTmProportional) | kTmVector | kTmTrueType | family);

  record.otmrcFontBox.left = ScaleToThousandths(head->xMin, upem);
  record.otmrcFontBox.top = ScaleToThousandths(head->yMax, upem);
  record.otmrcFontBox.right = ScaleToThousandths(head->xMax, upem);
  record.otmrcFontBox.bottom = ScaleToThousandths(head->yMin, upem);
  record.otmMacAscent = ScaleToThousandths(hhea->Ascender, upem);
  record.otmMacDescent = ScaleToThousandths(hhea->Descender, upem);
  record.otmItalicAngle = post ? RoundFixed(post->italicAngle) : 0;

  const SingleByteTable& table = *SingleByteCodePage(record.lfCharSet);
  int first = -1;
  int last = -1;
  for (int code = 0; code < 256; ++code) {
    if (table[code] == kNoCharacter || FT_Get_Char_Index(face, table[code]) == 0) continue;
    if (first < 0) first = code;
    last = code;
  }
  record.tmFirstChar = static_cast<uint8_t>(first < 0 ? 0 : first);
  record.tmLastChar = static_cast<uint8_t>(last < 0 ? 0 : last);
  return true;
}

}  // namespace

bool ReadFaceRecord(const std::string& file, int index, TrueTypeInfo& record) {
  return OpenFaces::Instance().With(file, index, [&](FT_Face face) {
    if (!face || !FT_IS_SFNT(face) || !FillRecord(face, record)) return false;
    record.SetWidthSource(file, index);
    return true;
  });
}

void ReleaseOpenFaces() { OpenFaces::Instance().Clear(); }

size_t FaceFilesOpened() { return OpenFaces::Instance().Opened(); }

std::vector<int32_t> ReadFaceAdvances(const std::string& file, int index, uint8_t charSet,
                                      uint8_t first, uint8_t last) {
  const SingleByteTable* table = SingleByteCodePage(charSet);
  return OpenFaces::Instance().With(file, index, [&](FT_Face face) {
    std::vector<int32_t> advances;
    if (!table || !face || first > last || FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
      return advances;
    }
    const int64_t upem = face->units_per_EM;
    advances.reserve(static_cast<size_t>(last - first) + 1);
    for (int code = first; code <= last; ++code) {
      const char32_t u = (*table)[code];
      const FT_UInt glyph = u == kNoCharacter ? 0 : FT_Get_Char_Index(face, u);
      FT_Fixed advance = 0;
      if (glyph == 0 || FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &advance) != 0) advance = 0;
      advances.push_back(ScaleToThousandths(advance, upem));
    }
    return advances;
  });
}

namespace {

// Coverage known from before, and the watchers of coverage read from files.
class KnownCoverage {
public:
  // Never destroyed: a catalog that a static owner destroys at exit still
  // stops watching here, after this file's statics may be gone.
  static KnownCoverage& Instance() {
    static KnownCoverage* const instance = new KnownCoverage;
    return *instance;
  }

  void Know(const std::string& file, int index, const WatchedPath& source, const FaceCoverage& coverage) {
    std::lock_guard<std::mutex> hold(lock_);
    known_[{file, index}] = std::make_shared<const Known>(Known{source, coverage});
  }

  // The coverage of the face while its file is as it was; null otherwise.
  std::shared_ptr<const FaceCoverage> Find(const std::string& file, int index) {
    std::shared_ptr<const Known> known;
    {
      std::lock_guard<std::mutex> hold(lock_);
      auto found = known_.find({file, index});
      if (found == known_.end()) return nullptr;
      known = found->second;
    }
    if (!StillUnchanged(known->source)) return nullptr;
    return std::shared_ptr<const FaceCoverage>(known, &known->coverage);
  }

  bool Watched() {
    std::lock_guard<std::mutex> hold(lock_);
    return !watchers_.empty();
  }
  size_t Watch(FaceCoverageWatcher watcher) {
    std::lock_guard<std::mutex> hold(lock_);
    watchers_.emplace_back(++lastId_, std::move(watcher));
    return lastId_;
  }
  void StopWatching(size_t id) {
    std::lock_guard<std::mutex> hold(lock_);
    std::erase_if(watchers_, [id](const auto& w) { return w.first == id; });
  }
  void Tell(const std::string& file, int index, const WatchedPath& source, const FaceCoverage& coverage) {
    std::lock_guard<std::mutex> hold(lock_);
    for (const auto& [id, watcher] : watchers_) watcher(file, index, source, coverage);
  }

private:
  struct Known {
    WatchedPath source;
    FaceCoverage coverage;
  };
  std::mutex lock_;
  std::map<std::pair<std::string, int>, std::shared_ptr<const Known>> known_;
  std::vector<std::pair<size_t, FaceCoverageWatcher>> watchers_;
  size_t lastId_ = 0;
};

}  // namespace

bool ReadFaceCoverage(const std::string& file, int index, const std::vector<uint32_t>& characters,
                      std::vector<uint32_t>& missing, std::string& familyName) {
  missing.clear();
  if (std::shared_ptr<const FaceCoverage> known = KnownCoverage::Instance().Find(file, index)) {
    familyName = known->family;
    for (uint32_t c : characters) {
      if (!known->Covers(c)) missing.push_back(c);
    }
    return true;
  }
  // The whole coverage is read only for a watcher to keep.
  const bool watched = KnownCoverage::Instance().Watched();
  const WatchedPath source = watched ? WatchPath(file) : WatchedPath{};
  FaceCoverage whole;
  const bool read = OpenFaces::Instance().With(file, index, [&](FT_Face face) {
    if (!face || FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) return false;
    familyName = face->family_name ? face->family_name : "";
    for (uint32_t c : characters) {
      if (FT_Get_Char_Index(face, c) == 0) missing.push_back(c);
    }
    if (watched) {
      whole.family = familyName;
      FT_UInt glyph = 0;
      for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0; c = FT_Get_Next_Char(face, c, &glyph)) {
        whole.Add(static_cast<uint32_t>(c));
      }
    }
    return true;
  });
  if (read && watched && Settled(source) && StillUnchanged(source)) {
    KnownCoverage::Instance().Tell(file, index, source, whole);
  }
  return read;
}

void KnowFaceCoverage(const std::string& file, int index, const WatchedPath& source, const FaceCoverage& coverage) {
  KnownCoverage::Instance().Know(file, index, source, coverage);
}

size_t WatchFaceCoverage(FaceCoverageWatcher watcher) { return KnownCoverage::Instance().Watch(std::move(watcher)); }

void StopWatchingFaceCoverage(size_t id) { KnownCoverage::Instance().StopWatching(id); }

}  // namespace koyo
