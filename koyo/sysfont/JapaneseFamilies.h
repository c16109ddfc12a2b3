// The built-in table of well-known Japanese font families (generated data) and
// how a font name as a PDF file writes it is matched against it: the byte form
// (Shift-JIS, UTF-8 or UTF-16), a subset prefix, a style suffix and the CMap name
// a Type 0 font's BaseFont often ends with.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "koyo/sysfont/JapaneseFamilyData.h"

namespace koyo {

struct JapaneseFamily {
  std::string_view englishName;
  FontClass fontClass;
  FontPitch pitch;
  int weight;
  std::span<const sysfont_data::FamilyName> names;
  // Installed families made to the same metrics, best first; may be empty.
  std::span<const std::string_view> standIns;
};

// Every face of the table, in the order of its data file (which is also the
// order of preference among stand-ins of equal fitness).
std::span<const JapaneseFamily> JapaneseFamilies();

// Whether `name` is one of the known Japanese CMaps (Identity-H and -V included).
bool IsKnownCMap(std::string_view name);

// The name in the catalogue's form: UTF-16BE (after a byte order mark, or
// holding a NUL byte) and UTF-8 names turned into Shift-JIS bytes, an "ABCDEF+"
// subset prefix dropped, then normalised (cut at the first comma, spaces
// removed). Empty when the name does not fit the normalisation buffer.
std::string CanonicalFontName(std::string_view name);

// The names to try for `name`, best first, each in the canonical form: the name
// itself, then without a trailing "-CMap" (the font's `encoding` when given, or a
// known CMap), then without a trailing style ("-Bold", "-Italic", ...).
// Duplicates and empty names are left out.
std::vector<std::string> FontNameVariants(std::string_view name, std::string_view encoding = {});

// The table's face that one of the variants of `name` names (compared byte for
// byte, case included), or null for a name of no known Japanese family.
const JapaneseFamily* FindJapaneseFamily(std::string_view name, std::string_view encoding = {});

}  // namespace koyo
