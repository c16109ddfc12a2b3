// The rows of the built-in table of well-known Japanese font families, written
// by tools/gen_standins.py into generated/JapaneseFamilyData.cpp. Read it
// through JapaneseFamilies.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace koyo {

// Mincho (serif) or gothic (sans serif).
enum class FontClass : uint8_t { kMincho, kGothic };
// Fixed: half-width Latin and full-width kana and kanji on one grid;
// proportional: proportional Latin.
enum class FontPitch : uint8_t { kFixed, kProportional };

// The byte forms a face's name takes in PDF files.
enum class NameForm : uint8_t {
  kEnglish,           // English full name ("MS Mincho"); without spaces, Acrobat's compact form
  kPostScript,        // PostScript name ("MS-Mincho")
  kJapaneseShiftJis,  // Japanese full name in Shift-JIS bytes
  kJapaneseUtf8,      // the same in UTF-8
  kJapaneseUtf16,     // the same in UTF-16BE, without a byte order mark
};

namespace sysfont_data {

struct FamilyName {
  NameForm form;
  std::string_view bytes;
};

struct FamilyRow {
  const char* englishName;
  FontClass fontClass;
  FontPitch pitch;
  uint16_t weight;
  uint16_t firstName;
  uint16_t nameCount;
  uint16_t firstStandIn;
  uint16_t standInCount;
};

extern const FamilyName kFamilyNames[];
extern const size_t kFamilyNameCount;
extern const std::string_view kStandInFamilies[];
extern const size_t kStandInFamilyCount;
extern const FamilyRow kFamilyRows[];
extern const size_t kFamilyRowCount;
extern const std::string_view kKnownCMaps[];
extern const size_t kKnownCMapCount;

}  // namespace sysfont_data
}  // namespace koyo
