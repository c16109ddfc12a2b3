// The catalogue of installed TrueType fonts: name -> metrics record, filled from
// the system on the first lookup and completed with two built-in substitutes.
#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "koyo/sysfont/FontEnumeration.h"
#include "koyo/sysfont/FontListCache.h"
#include "koyo/sysfont/JapaneseFamilies.h"
#include "koyo/sysfont/StandInSettings.h"
#include "koyo/sysfont/TrueTypeInfo.h"

namespace koyo {

// Keys are normalised names (see NormalizeFontName) in Shift-JIS bytes: each face is
// known by its English full name, its Japanese full name and its PostScript name;
// the first face (in enumeration order) that is kept claims a key, later faces
// with the same name do not replace it.
//
// The first lookup lists the faces from fontconfig's metadata only (or from
// the font list cache). A face's own file is read when one of its names is
// first looked up, and its widths when a width is first asked for; what is
// read goes into the font list cache with the state of the file, so that a
// later run takes it from there while the file is unchanged. Records stay valid, and owned by the catalogue, until
// the catalogue is destroyed.
//
// A name that no installed face carries, of a well-known Japanese family (the
// built-in table) or named in the stand-in settings, is answered with the
// record of an installed Japanese face that stands in for it: the family the
// settings name, else a face made to the same metrics, else one of the same
// class and pitch. Other names never get a stand-in.
//
// Not synchronised: the owner serialises calls (the library instance holds its
// lock around each lookup).
class SystemFontCatalog {
public:
  SystemFontCatalog() = default;
  ~SystemFontCatalog();
  SystemFontCatalog(const SystemFontCatalog&) = delete;
  SystemFontCatalog& operator=(const SystemFontCatalog&) = delete;

  // The record of `name` (normalised before the search), or null. When no
  // installed face has that name and it is exactly "HeiseiMin-W3" or
  // "HeiseiKakuGo-W5", the built-in substitute record, created on first use.
  TrueTypeInfo* GetTrueTypeInfo(const char* name);

  // What a font name resolves to: the record (null when none), and when it is
  // a stand-in's, the full name of the face standing in.
  struct Lookup {
    TrueTypeInfo* record = nullptr;
    std::string standIn;
  };
  // Looks up `name` as GetTrueTypeInfo does, and when that finds nothing, each
  // of its variants (a Type 0 font's CMap suffix, `encoding` first, and a style
  // suffix dropped), then the same for `otherName` (a descendant's BaseFont;
  // may be null or empty), then a stand-in for either. The answer is kept
  // under `name`, so that a later GetTrueTypeInfo(name) gives the same record.
  Lookup LookUp(const char* name, const char* encoding = nullptr, const char* otherName = nullptr);

  // The installed face that stands in for `name` (with `encoding` as a hint),
  // asked even when a built-in substitute answers the name itself: a built-in
  // record has metrics but no font file to take glyphs from. Empty when no
  // face stands in for it.
  Lookup StandInOf(const char* name, const char* encoding = nullptr);

  // Replaces the stand-in settings (default: the built-in table only). Answers
  // already given are forgotten; records stay valid.
  void SetStandInSettings(const StandInSettings& settings);

  // Whether any installed face covers Japanese (kept as a Shift-JIS face).
  bool HasJapaneseFace();

  // One row of the resolved stand-in table: a name (a face of the built-in
  // table by its English name, or a name of the settings), the full name of
  // the face that stands in for it and its file; both empty when none does.
  // A face installed under its own name stands in for itself.
  struct StandInRow {
    std::string name;
    std::string standIn;
    std::string file;
  };
  std::vector<StandInRow> ListStandIns();

  // Faces listed by the enumeration, and how many of their files were read.
  size_t FaceCount() const { return faces_.size(); }
  size_t FacesRead() const { return facesRead_; }

private:
  struct Face {
    FontFaceEntry entry;
    bool read = false;
    std::unique_ptr<TrueTypeInfo> record;  // null when not read yet or not kept
  };

  void Enumerate();
  void AddCandidate(const std::string& name, size_t face);
  TrueTypeInfo* Resolve(Face& face);
  // The record of a face, from its cached record while its file is unchanged,
  // else read from the file (and cached); null when the face is not kept.
  std::unique_ptr<TrueTypeInfo> RecordOf(size_t face);
  // Keeps the advances read for a face in its cached record.
  void KeepAdvances(size_t face, const std::vector<int32_t>& advances);
  // Keeps the coverage read for a face (from its file in state `source`) in
  // its cached record.
  void KeepCoverage(const std::string& file, int index, const WatchedPath& source, const FaceCoverage& coverage);
  // Writes the listing with the records read so far to the cache file.
  void StoreRecords();
  TrueTypeInfo* Substitute(const char* name);
  // The first face claiming the canonical name `key` whose record can be read.
  std::optional<size_t> Installed(const std::string& key);
  // Stand-in choice (SystemFontStandIns.cpp).
  std::optional<size_t> StandInFor(const char* name, const char* encoding);
  std::optional<size_t> FaceOfFamily(const std::string& family);
  std::optional<size_t> ChooseStandIn(const JapaneseFamily& family);
  bool IsJapaneseFace(size_t face);
  const JapaneseFamily* TableFamilyOf(const Face& face) const;
  void Remember(const std::string& key, TrueTypeInfo* record, const std::string& standIn);

  std::vector<Face> faces_;
  // Normalised name -> the faces that carry it, in enumeration order.
  std::map<std::string, std::vector<size_t>> candidates_;
  // Names already answered -> their record (owned by faces_ or substitutes_).
  std::map<std::string, TrueTypeInfo*> table_;
  std::map<std::string, std::unique_ptr<TrueTypeInfo>> substitutes_;
  // Normalised family name -> the faces of that family, in enumeration order.
  std::map<std::string, std::vector<size_t>> families_;
  // Names answered by a stand-in -> the full name of the face standing in.
  std::map<std::string, std::string> standIns_;
  StandInSettings settings_;
  // Canonical override name -> family; for a name of a table face, by the face.
  std::map<std::string, std::string> overridesByName_;
  std::map<const JapaneseFamily*, std::string> overridesByFamily_;
  // The stand-in chosen for each table face (nothing: none is installed).
  std::map<const JapaneseFamily*, std::optional<size_t>> chosen_;
  size_t facesRead_ = 0;
  // Where the listing came from and its stamp; no stamp: it is not in the
  // cache file, and records read are not kept either.
  std::string cachePath_;
  std::optional<FontListStamp> stamp_;
  // Guards the faces' cached records (faces_[i].entry.record), which widths
  // read through a record change, and the writing of the cache file.
  std::mutex recordsLock_;
  // This catalogue's watch on coverage read from font files (0: none).
  size_t coverageWatch_ = 0;
  // True once the listing is in faces_ (which may be empty: no fonts installed).
  bool enumerated_ = false;
};

}  // namespace koyo
