/*
 * Builds the table of Japanese font families from the generated rows once per process, indexes
 * every name of every face by its canonical form, and matches a font name against that index. A
 * name is first turned into the catalogue's canonical bytes (Shift-JIS, subset prefix dropped,
 * normalised). FontNameVariants then derives up to four forms from it by stripping a CMap and a
 * style suffix. FindJapaneseFamily returns the family of the first form found in the index.
 * FamilyIndex reads JapaneseFamilies, so both tables are built on first use and do not change
 * afterwards.
 */
#include "koyo/sysfont/JapaneseFamilies.h"

#include <algorithm>
#include <map>

#include "koyo/sysfont/CodePage.h"
#include "koyo/sysfont/FontName.h"

namespace koyo {

namespace {

using sysfont_data::FamilyName;

constexpr std::string_view kStyleSuffixes[] = {"-BoldItalic", "-BoldOblique", "-Bold", "-Italic", "-Oblique"};

// The spans point into kFamilyNames and kStandInFamilies, starting at each row's first index and
// running for its count; no name is copied.
std::vector<JapaneseFamily> BuildFamilies() {
  std::vector<JapaneseFamily> families;
  families.reserve(sysfont_data::kFamilyRowCount);
  for (size_t i = 0; i < sysfont_data::kFamilyRowCount; ++i) {
    const sysfont_data::FamilyRow& row = sysfont_data::kFamilyRows[i];
    families.push_back(JapaneseFamily{
        row.englishName, row.fontClass, row.pitch, row.weight,
        std::span<const FamilyName>(sysfont_data::kFamilyNames + row.firstName, row.nameCount),
        std::span<const std::string_view>(sysfont_data::kStandInFamilies + row.firstStandIn, row.standInCount)});
  }
  return families;
}

bool AllAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Canonical key -> index in JapaneseFamilies(). The first face to
// claim a key keeps it.
const std::map<std::string, size_t>& FamilyIndex() {
  static const std::map<std::string, size_t> index = [] {
    std::map<std::string, size_t> keys;
    std::span<const JapaneseFamily> families = JapaneseFamilies();
    for (size_t i = 0; i < families.size(); ++i) {
      for (const FamilyName& name : families[i].names) {
        std::string key = CanonicalFontName(name.bytes());
        // A name whose canonical form is empty, such as one too long for the normalisation buffer,
        // is not indexed.
        if (!key.empty()) keys.emplace(std::move(key), i);
      }
    }
    return keys;
  }();
  return index;
}

// Writes at most three bytes, which is enough because the only input comes from single UTF-16
// units with surrogates refused, so c stays below 0x10000; e.g. U+660E gives E6 98 8E.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// UTF-16BE bytes as UTF-8; nothing for an odd length or a surrogate (no
// Japanese font name needs one).
std::optional<std::string> Utf16ToUtf8(std::string_view bytes) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 2) {
    const char32_t c = (static_cast<unsigned char>(bytes[i]) << 8) | static_cast<unsigned char>(bytes[i + 1]);
    if (c >= 0xD800 && c <= 0xDFFF) return std::nullopt;
    AppendUtf8(out, c);
  }
  return out;
}

// The name's bytes in Shift-JIS, as the catalogue keeps names.
std::string ToShiftJis(std::string_view name) {
  std::optional<std::string> utf8;
  // A byte order mark is checked first; a NUL byte marks BOM-less UTF-16BE; other non-ASCII bytes
  // are taken as UTF-8; pure ASCII is returned untouched.
  if (name.size() >= 2 && static_cast<unsigned char>(name[0]) == 0xFE && static_cast<unsigned char>(name[1]) == 0xFF) {
    utf8 = Utf16ToUtf8(name.substr(2));
  } else if (name.find('\0') != std::string_view::npos) {
    utf8 = Utf16ToUtf8(name);
  } else if (!AllAscii(name)) {
    utf8 = std::string(name);
  }
  if (utf8) {
    if (std::optional<std::string> sjis = Utf8ToShiftJis(*utf8)) return *sjis;
  }
  // When a conversion yields nothing, the name's original bytes are kept.
  return std::string(name);
}

bool HasSubsetPrefix(std::string_view name) {
  // Six uppercase ASCII letters, then '+', then at least one more byte: "ABCDEF+X" qualifies,
  // while a bare "ABCDEF+" does not.
  if (name.size() < 8 || name[6] != '+') return false;
  return std::all_of(name.begin(), name.begin() + 6, [](char c) { return c >= 'A' && c <= 'Z'; });
}

// `name` without "-" + the suffix it ends with, or nothing.
std::optional<std::string> WithoutSuffix(const std::string& name, std::string_view suffix) {
  // At least one byte must precede the dash; e.g. "HeiseiMin-W3-H" with suffix "H" has its dash at
  // index 12 and yields "HeiseiMin-W3".
  if (suffix.empty() || name.size() <= suffix.size() + 1) return std::nullopt;
  const size_t dash = name.size() - suffix.size() - 1;
  if (name[dash] != '-' || name.compare(dash + 1, std::string::npos, suffix) != 0) return std::nullopt;
  return name.substr(0, dash);
}

std::optional<std::string> WithoutCMap(const std::string& name, std::string_view encoding) {
  // A match on the font's own encoding wins outright; the known CMaps are searched only when it
  // fails.
  if (std::optional<std::string> shorter = WithoutSuffix(name, encoding)) return shorter;
  // The longest known CMap the name ends with: "90ms-RKSJ-H" before "H".
  std::optional<std::string> best;
  for (size_t i = 0; i < sysfont_data::kKnownCMapCount; ++i) {
    std::optional<std::string> shorter = WithoutSuffix(name, sysfont_data::kKnownCMaps[i]);
    if (shorter && (!best || shorter->size() < best->size())) best = std::move(shorter);
  }
  return best;
}

std::optional<std::string> WithoutStyle(const std::string& name) {
  for (std::string_view style : kStyleSuffixes) {
    // The leading dash is dropped because WithoutSuffix checks for the dash itself; only one style
    // suffix is ever removed.
    const std::string suffix(style.substr(1));
    if (std::optional<std::string> shorter = WithoutSuffix(name, suffix)) return shorter;
  }
  return std::nullopt;
}

}  // namespace

std::span<const JapaneseFamily> JapaneseFamilies() {
  static const std::vector<JapaneseFamily> families = BuildFamilies();
  return families;
}

bool IsKnownCMap(std::string_view name) {
  // binary_search needs kKnownCMaps sorted in std::string_view order.
  return std::binary_search(sysfont_data::kKnownCMaps, sysfont_data::kKnownCMaps + sysfont_data::kKnownCMapCount,
                            name);
}

std::string CanonicalFontName(std::string_view name) {
  std::string bytes = ToShiftJis(name);
  if (HasSubsetPrefix(bytes)) bytes.erase(0, 7);
  // A NUL left in the bytes means UTF-16 that did not convert; it would cut the C string short, so
  // the name gets no key.
  if (bytes.find('\0') != std::string::npos) return std::string();
  char key[kFontNameBufferSize];
  if (!NormalizeFontName(key, bytes.c_str())) return std::string();
  return key;
}

std::vector<std::string> FontNameVariants(std::string_view name, std::string_view encoding) {
  std::vector<std::string> variants;
  auto add = [&](const std::string& variant) {
    if (!variant.empty() && std::find(variants.begin(), variants.end(), variant) == variants.end()) {
      variants.push_back(variant);
    }
  };
  const std::string whole = CanonicalFontName(name);
  add(whole);
  // The CMap and style are stripped from the canonical form, so `encoding` has to match the name
  // as normalised.
  const std::optional<std::string> noCMap = WithoutCMap(whole, encoding);
  if (noCMap) add(*noCMap);
  if (std::optional<std::string> noStyle = WithoutStyle(whole)) add(*noStyle);
  // The order is whole, without CMap, without style, without both; e.g. "Foo-Bold-H" with encoding
  // "H" gives "Foo-Bold-H", "Foo-Bold", "Foo", for a name that normalisation leaves unchanged.
  if (noCMap) {
    if (std::optional<std::string> noStyle = WithoutStyle(*noCMap)) add(*noStyle);
  }
  return variants;
}

const JapaneseFamily* FindJapaneseFamily(std::string_view name, std::string_view encoding) {
  const std::map<std::string, size_t>& index = FamilyIndex();
  for (const std::string& variant : FontNameVariants(name, encoding)) {
    if (auto found = index.find(variant); found != index.end()) return &JapaneseFamilies()[found->second];
  }
  return nullptr;
}

}  // namespace koyo
