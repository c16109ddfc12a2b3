#include "koyo/sysfont/SystemFontCatalog.h"

#include <cstring>
#include <new>

#include "koyo/sysfont/CodePage.h"
#include "koyo/sysfont/FaceReader.h"
#include "koyo/sysfont/FontListCache.h"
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

TrueTypeInfo* SystemFontCatalog::GetTrueTypeInfo(const char* name) { return LookUp(name).record; }

SystemFontCatalog::Lookup SystemFontCatalog::LookUp(const char* name, const char* encoding, const char* otherName) {
  if (!enumerated_) Enumerate();
  char normalised[kFontNameBufferSize];
  if (!NormalizeFontName(normalised, name)) return {};
  const std::string key = normalised;

  if (auto found = table_.find(key); found != table_.end()) {
    auto standIn = standIns_.find(key);
    return {found->second, standIn == standIns_.end() ? std::string() : standIn->second};
  }
  if (std::optional<size_t> face = Installed(key)) {
    Remember(key, faces_[*face].record.get(), std::string());
    return {faces_[*face].record.get(), std::string()};
  }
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
  for (size_t index : claim->second) {
    if (Resolve(faces_[index])) return index;
  }
  return std::nullopt;
}

void SystemFontCatalog::Remember(const std::string& key, TrueTypeInfo* record, const std::string& standIn) {
  table_.emplace(key, record);
  if (!standIn.empty()) standIns_.emplace(key, standIn);
}

void SystemFontCatalog::Enumerate() {
  std::vector<FontFaceEntry> entries = CachedFontFaces(FontListCachePath());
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
      if (members.empty() || members.back() != index) members.push_back(index);
    }
  }
}

void SystemFontCatalog::AddCandidate(const std::string& name, size_t face) {
  char key[kFontNameBufferSize];
  if (name.empty() || !NormalizeFontName(key, name.c_str()) || key[0] == '\0') return;
  std::vector<size_t>& faces = candidates_[key];
  if (faces.empty() || faces.back() != face) faces.push_back(face);
}

TrueTypeInfo* SystemFontCatalog::Resolve(Face& face) {
  if (!face.read) {
    face.read = true;
    ++facesRead_;
    auto record = std::make_unique<TrueTypeInfo>();
    if (ReadFaceRecord(face.entry.file, face.entry.index, *record)) {
      record->fullName = face.entry.fullName;
      face.record = std::move(record);
    }
  }
  return face.record.get();
}

TrueTypeInfo* SystemFontCatalog::Substitute(const char* name) {
  for (const SubstituteMetrics& metrics : kSubstitutes) {
    if (std::strcmp(name, metrics.name) != 0) continue;
    if (auto found = substitutes_.find(name); found != substitutes_.end()) return found->second.get();
    std::unique_ptr<TrueTypeInfo> record(new (std::nothrow) TrueTypeInfo);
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
