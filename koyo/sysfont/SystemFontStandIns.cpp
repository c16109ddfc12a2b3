// The catalogue's stand-ins: which installed Japanese face answers for a name
// of a well-known Japanese family that is not installed under that name.
#include <cstdlib>
#include <tuple>

#include "koyo/sysfont/CodePage.h"
#include "koyo/sysfont/SystemFontCatalog.h"

namespace koyo {

namespace {

// The class PANOSE gives a Latin text face: serif styles 2-10 are serif
// (mincho), 11-13 sans serif (gothic); anything else says nothing.
std::optional<FontClass> ClassFromPanose(const uint8_t* panose) {
  // PANOSE byte 0 is the family kind, and only kind 2 (Latin text) is judged; byte 1 is then the
  // serif style, so bytes 2, 11 give gothic, 2, 5 give mincho and 2, 1 give no class.
  if (panose[0] != 2) return std::nullopt;
  if (panose[1] >= 2 && panose[1] <= 10) return FontClass::kMincho;
  if (panose[1] >= 11 && panose[1] <= 13) return FontClass::kGothic;
  return std::nullopt;
}

FontPitch PitchOf(const TrueTypeInfo& record) {
  return (record.tmPitchAndFamily & kTmProportional) != 0 ? FontPitch::kProportional : FontPitch::kFixed;
}

}  // namespace

void SystemFontCatalog::SetStandInSettings(const StandInSettings& settings) {
  settings_ = settings;
  table_.clear();
  standIns_.clear();
  chosen_.clear();
  overridesByName_.clear();
  overridesByFamily_.clear();
  for (const auto& [name, family] : settings_.overrides) {
    if (const JapaneseFamily* known = FindJapaneseFamily(name)) {
      overridesByFamily_[known] = family;
    } else if (std::string key = CanonicalFontName(name); !key.empty()) {
      overridesByName_[key] = family;
    }
  }
}

// Order of choice: an override of the table family, then an override of any variant of the name,
// then, only when built-ins are on, the table's own choice. A name outside the table with no
// override gets nothing.
std::optional<size_t> SystemFontCatalog::StandInFor(const char* name, const char* encoding) {
  const std::string_view hint = encoding ? encoding : "";
  const JapaneseFamily* family = FindJapaneseFamily(name, hint);
  // The user's word first; a family they name that is not installed leaves
  // the choice to the table.
  if (family) {
    if (auto chosen = overridesByFamily_.find(family); chosen != overridesByFamily_.end()) {
      if (std::optional<size_t> face = FaceOfFamily(chosen->second)) return face;
    }
  }
  for (const std::string& variant : FontNameVariants(name, hint)) {
    if (auto chosen = overridesByName_.find(variant); chosen != overridesByName_.end()) {
      if (std::optional<size_t> face = FaceOfFamily(chosen->second)) return face;
    }
  }
  if (!family || !settings_.useBuiltIn) return std::nullopt;
  // The table's choice is made once per family and kept, an empty answer included, until the
  // settings change.
  auto cached = chosen_.find(family);
  if (cached == chosen_.end()) cached = chosen_.emplace(family, ChooseStandIn(*family)).first;
  return cached->second;
}

SystemFontCatalog::Lookup SystemFontCatalog::StandInOf(const char* name, const char* encoding) {
  // Enumerates first because StandInFor reads faces_ and families_.
  if (!enumerated_) Enumerate();
  std::optional<size_t> face = StandInFor(name, encoding);
  if (!face) return {};
  return {Resolve(faces_[*face]), faces_[*face].entry.fullName};
}

// A face claiming the family's canonical name as one of its own names wins; otherwise the first
// member of the family, in enumeration order, whose record can be read. An empty canonical name
// matches nothing.
std::optional<size_t> SystemFontCatalog::FaceOfFamily(const std::string& family) {
  const std::string key = CanonicalFontName(family);
  if (key.empty()) return std::nullopt;
  if (std::optional<size_t> face = Installed(key)) return face;
  auto members = families_.find(key);
  if (members == families_.end()) return std::nullopt;
  for (size_t index : members->second) {
    if (Resolve(faces_[index])) return index;
  }
  return std::nullopt;
}

bool SystemFontCatalog::IsJapaneseFace(size_t face) {
  // Resolving reads the face's file when it was not read yet; a face whose record is not kept
  // counts as not Japanese.
  TrueTypeInfo* record = Resolve(faces_[face]);
  return record && record->lfCharSet == kShiftJisCharSet;
}

const JapaneseFamily* SystemFontCatalog::TableFamilyOf(const Face& face) const {
  // Tried in this order, so the English full name decides before the PostScript and Japanese
  // names.
  for (const std::string* name : {&face.entry.fullName, &face.entry.postScriptName, &face.entry.japaneseName}) {
    if (name->empty()) continue;
    if (const JapaneseFamily* family = FindJapaneseFamily(*name)) return family;
  }
  return nullptr;
}

// The metric-compatible families the table names, in its order; else the
// installed Japanese face of the same class and pitch: faces the table knows
// before others, then the nearest weight, then the table's (or the path) order.
std::optional<size_t> SystemFontCatalog::ChooseStandIn(const JapaneseFamily& family) {
  // A metric-compatible family counts only when the face found is kept as Shift-JIS; otherwise the
  // next one in the table's order is tried.
  for (std::string_view standIn : family.standIns) {
    std::optional<size_t> face = FaceOfFamily(std::string(standIn));
    if (face && IsJapaneseFace(*face)) return face;
  }
  const JapaneseFamily* table = JapaneseFamilies().data();
  std::optional<size_t> best;
  std::tuple<int, int, size_t> bestScore;
  for (size_t i = 0; i < faces_.size(); ++i) {
    // The listing's coverage flag is tested first, so only faces listed as covering Japanese have
    // their files read.
    if (!faces_[i].entry.coversJapanese || !IsJapaneseFace(i)) continue;
    const TrueTypeInfo& record = *faces_[i].record;
    const JapaneseFamily* known = TableFamilyOf(faces_[i]);
    // A face of the table takes class, pitch and weight from the table; any other face takes them
    // from its PANOSE and pitch bits, with weight 400. A face whose class is unknown never
    // matches, since an empty optional differs from every class.
    std::optional<FontClass> fontClass = known ? known->fontClass : ClassFromPanose(record.otmPanoseNumber);
    const FontPitch pitch = known ? known->pitch : PitchOf(record);
    if (fontClass != family.fontClass || pitch != family.pitch) continue;
    const int weight = known ? known->weight : 400;
    // Scores compare as tuples, lowest first: any table face beats any other; then the smaller
    // weight gap (against a family of weight 400, weight 300 scores 100 and 700 scores 300); then
    // the table's order for table faces, the place in faces_ for others. On a tie the face met
    // first stays.
    std::tuple<int, int, size_t> score(known ? 0 : 1, std::abs(weight - family.weight),
                                       known ? static_cast<size_t>(known - table) : i);
    if (!best || score < bestScore) {
      best = i;
      bestScore = score;
    }
  }
  return best;
}

bool SystemFontCatalog::HasJapaneseFace() {
  if (!enumerated_) Enumerate();
  for (size_t i = 0; i < faces_.size(); ++i) {
    // As in the fallback scan, only faces listed as covering Japanese are read.
    if (faces_[i].entry.coversJapanese && IsJapaneseFace(i)) return true;
  }
  return false;
}

std::vector<SystemFontCatalog::StandInRow> SystemFontCatalog::ListStandIns() {
  if (!enumerated_) Enumerate();
  std::vector<StandInRow> rows;
  auto row = [&](std::string name, std::optional<size_t> face) {
    StandInRow r{std::move(name), std::string(), std::string()};
    if (face) {
      r.standIn = faces_[*face].entry.fullName;
      r.file = faces_[*face].entry.file;
    }
    rows.push_back(std::move(r));
  };
  for (const JapaneseFamily& family : JapaneseFamilies()) {
    std::optional<size_t> installed;
    for (const sysfont_data::FamilyName& name : family.names) {
      if ((installed = Installed(CanonicalFontName(name.bytes())))) break;
    }
    row(std::string(family.englishName), installed ? installed : StandInFor(family.names[0].bytes().data(), nullptr));
  }
  // Rows for override names follow in the map's key order, named by canonical name; overrides of
  // table families are not listed here, as their families already have rows.
  for (const auto& [name, family] : overridesByName_) row(name, StandInFor(name.c_str(), nullptr));
  return rows;
}

}  // namespace koyo
