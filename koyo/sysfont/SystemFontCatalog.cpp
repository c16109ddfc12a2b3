#include "koyo/sysfont/SystemFontCatalog.h"

#include <cstring>
#include <new>

#include "koyo/sysfont/CodePage.h"
#include "koyo/sysfont/FaceReader.h"
#include "koyo/sysfont/FaceRecord.h"
#include "koyo/sysfont/FontName.h"

namespace koyo {

namespace {

// Metrics of the built-in substitutes, in thousandths of an em.
struct SubstituteMetrics {
  const char* name;
  FontBox box;  // left, top, right, bottom
  int32_t ascent;
  int32_t descent;
  uint8_t panose[10];
};

constexpr SubstituteMetrics kSubstitutes[] = {
    {"HeiseiMin-W3", {-123, 910, 1001, -257}, 723, -241, {0x01, 0x05, 0x02, 0x02, 0x04, 0, 0, 0, 0, 0}},
    {"HeiseiKakuGo-W5", {-92, 922, 1010, -250}, 752, -221, {0x08, 0x01, 0x02, 0x0B, 0x06, 0, 0, 0, 0, 0}},
};

}  // namespace

// A watch id of 0 means Enumerate registered none.
SystemFontCatalog::~SystemFontCatalog() {
  if (coverageWatch_ != 0) StopWatchingFaceCoverage(coverageWatch_);
}

TrueTypeInfo* SystemFontCatalog::GetTrueTypeInfo(const char* name) { return LookUp(name).record; }

SystemFontCatalog::Lookup SystemFontCatalog::LookUp(const char* name, const char* encoding, const char* otherName) {
  if (!enumerated_) Enumerate();
  char normalised[kFontNameBufferSize];
  // A name too long for the normalisation buffer gets an empty Lookup.
  if (!NormalizeFontName(normalised, name)) return {};
  const std::string key = normalised;

  // Only answers are remembered; a name that found nothing is searched again on every call.
  if (auto found = table_.find(key); found != table_.end()) {
    auto standIn = standIns_.find(key);
    return {found->second, standIn == standIns_.end() ? std::string() : standIn->second};
  }
  if (std::optional<size_t> face = Installed(key)) {
    Remember(key, faces_[*face].record.get(), std::string());
    return {faces_[*face].record.get(), std::string()};
  }
  // Substitute records itself in table_ under the name as given.
  if (TrueTypeInfo* record = Substitute(name)) return {record, std::string()};

  // The name as a Type 0 font or a styled face writes it, and the
  // descendant's name: an installed face or built-in substitute under the
  // plain name comes before any stand-in.
  const std::string_view hint = encoding ? encoding : "";
  const char* names[] = {name, otherName};
  for (const char* candidate : names) {
    if (!candidate || !*candidate) continue;
    const std::vector<std::string> variants = FontNameVariants(candidate, hint);
    for (size_t i = 0; i < variants.size(); ++i) {
      const std::string& variant = variants[i];
      TrueTypeInfo* record = nullptr;
      if (std::optional<size_t> face = Installed(variant)) record = faces_[*face].record.get();
      // A built-in substitute answers only to its exact name: with a CMap or
      // style dropped, or as the descendant's name, never with a comma suffix
      // or spaces merely normalised away.
      const bool exact = i > 0 || (candidate == otherName && variant == candidate);
      if (!record && exact) record = Substitute(variant.c_str());
      if (record) {
        Remember(key, record, std::string());
        return {record, std::string()};
      }
    }
  }
  for (const char* candidate : names) {
    if (!candidate || !*candidate) continue;
    if (std::optional<size_t> face = StandInFor(candidate, encoding)) {
      Face& standIn = faces_[*face];
      Remember(key, standIn.record.get(), standIn.entry.fullName);
      return {standIn.record.get(), standIn.entry.fullName};
    }
  }
  return {};
}

std::optional<size_t> SystemFontCatalog::Installed(const std::string& key) {
  auto claim = candidates_.find(key);
  if (claim == candidates_.end()) return std::nullopt;
  // Faces are tried in enumeration order; one whose record cannot be made is passed over, and
  // stays passed over, since Resolve does not retry it.
  for (size_t index : claim->second) {
    if (Resolve(faces_[index])) return index;
  }
  return std::nullopt;
}

void SystemFontCatalog::Remember(const std::string& key, TrueTypeInfo* record, const std::string& standIn) {
  // emplace keeps an existing entry, so the first answer for a key stays.
  table_.emplace(key, record);
  if (!standIn.empty()) standIns_.emplace(key, standIn);
}

void SystemFontCatalog::Enumerate() {
  cachePath_ = FontListCachePath();
  std::vector<FontFaceEntry> entries = CachedFontFaces(cachePath_, nullptr, &stamp_);
  // The coverage watch is set up only when the cache gave a stamp, and at most once per catalog.
  if (stamp_ && coverageWatch_ == 0) {
    coverageWatch_ = WatchFaceCoverage([this](const std::string& file, int index, const WatchedPath& source,
                                              const FaceCoverage& coverage) {
      KeepCoverage(file, index, source, coverage);
    });
  }
  enumerated_ = true;
  faces_.clear();
  candidates_.clear();
  families_.clear();
  faces_.reserve(entries.size());
  for (FontFaceEntry& entry : entries) {
    faces_.push_back(Face{std::move(entry), false, nullptr});
    const size_t index = faces_.size() - 1;
    const FontFaceEntry& e = faces_.back().entry;
    AddCandidate(e.fullName, index);
    AddCandidate(e.japaneseName, index);
    AddCandidate(e.postScriptName, index);
    for (const std::string& family : e.families) {
      std::vector<size_t>& members = families_[CanonicalFontName(family)];
      // A face naming the same family twice is listed once under it.
      if (members.empty() || members.back() != index) members.push_back(index);
    }
  }
}

void SystemFontCatalog::AddCandidate(const std::string& name, size_t face) {
  char key[kFontNameBufferSize];
  // Empty names, names too long to normalise and names that normalise to nothing are not indexed.
  if (name.empty() || !NormalizeFontName(key, name.c_str()) || key[0] == '\0') return;
  std::vector<size_t>& faces = candidates_[key];
  if (faces.empty() || faces.back() != face) faces.push_back(face);
}

TrueTypeInfo* SystemFontCatalog::Resolve(Face& face) {
  if (!face.read) {
    // The face is marked read before reading, so a failed read leaves a null record that is never
    // attempted again; facesRead_ counts attempts.
    face.read = true;
    ++facesRead_;
    // The index comes from the face's position, so `face` must be an element of faces_.
    face.record = RecordOf(static_cast<size_t>(&face - faces_.data()));
  }
  return face.record.get();
}

std::unique_ptr<TrueTypeInfo> SystemFontCatalog::RecordOf(size_t index) {
  const FontFaceEntry& entry = faces_[index].entry;
  auto record = std::make_unique<TrueTypeInfo>();
  bool kept = false;
  // An unchanged file's cached record is used without opening the file; a cached record with
  // `kept` false yields null straight away.
  if (entry.record && StillUnchanged(entry.record->source)) {
    kept = entry.record->kept;
    if (kept) ApplyFaceRecord(*entry.record, entry.file, entry.index, *record);
    if (kept && entry.record->coverage) {
      KnowFaceCoverage(entry.file, entry.index, entry.record->source, *entry.record->coverage);
    }
  } else {
    std::optional<FaceRecord> read = ReadFaceRecordFromFile(entry.file, entry.index, *record, &kept);
    // The lock is taken before writing faces_ because KeepAdvances and KeepCoverage write the same
    // records under it.
    std::lock_guard<std::mutex> hold(recordsLock_);
    faces_[index].entry.record = std::move(read);
    if (faces_[index].entry.record) StoreRecords();
  }
  if (!kept) return nullptr;
  record->fullName = entry.fullName;
  // Advances read later are handed back by index so they can be stored in the cache.
  record->OnAdvancesRead([this, index](const std::vector<int32_t>& advances) { KeepAdvances(index, advances); });
  return record;
}

void SystemFontCatalog::KeepAdvances(size_t index, const std::vector<int32_t>& advances) {
  std::lock_guard<std::mutex> hold(recordsLock_);
  std::optional<FaceRecord>& record = faces_[index].entry.record;
  // Only while the file is still the one the record was read from.
  if (!record || !record->kept || !StillUnchanged(record->source)) return;
  // There must be one advance per code from tmFirstChar to tmLastChar inclusive: codes 32 to 126
  // need 95.
  if (advances.size() != size_t(record->metrics.tmLastChar - record->metrics.tmFirstChar) + 1) return;
  record->advances = advances;
  StoreRecords();
}

void SystemFontCatalog::KeepCoverage(const std::string& file, int index, const WatchedPath& source,
                                     const FaceCoverage& coverage) {
  std::lock_guard<std::mutex> hold(recordsLock_);
  for (Face& face : faces_) {
    std::optional<FaceRecord>& record = face.entry.record;
    if (face.entry.file != file || face.entry.index != index || !record || !record->kept) continue;
    // Only coverage read from the very file the record was read from.
    if (record->source != source || record->coverage == coverage) return;
    record->coverage = coverage;
    StoreRecords();
    return;
  }
}

void SystemFontCatalog::StoreRecords() {
  // Without a cache stamp nothing is written; otherwise the whole list is rewritten each time.
  if (!stamp_) return;
  std::vector<FontFaceEntry> entries;
  entries.reserve(faces_.size());
  for (const Face& face : faces_) entries.push_back(face.entry);
  StoreFontList(cachePath_, *stamp_, entries);
}

TrueTypeInfo* SystemFontCatalog::Substitute(const char* name) {
  for (const SubstituteMetrics& metrics : kSubstitutes) {
    // Names are matched by exact byte comparison; each substitute's record is made once and then
    // owned by substitutes_.
    if (std::strcmp(name, metrics.name) != 0) continue;
    if (auto found = substitutes_.find(name); found != substitutes_.end()) return found->second.get();
    std::unique_ptr<TrueTypeInfo> record(new (std::nothrow) TrueTypeInfo);
    // An allocation failure gives null instead of throwing.
    if (!record) return nullptr;
    record->lfCharSet = kShiftJisCharSet;
    record->fullName = metrics.name;
    record->otmrcFontBox = metrics.box;
    record->otmMacAscent = metrics.ascent;
    record->otmMacDescent = metrics.descent;
    record->otmItalicAngle = 0;
    std::memcpy(record->otmPanoseNumber, metrics.panose, sizeof metrics.panose);
    TrueTypeInfo* result = record.get();
    substitutes_.emplace(name, std::move(record));
    table_.emplace(name, result);
    return result;
  }
  return nullptr;
}

}  // namespace koyo
