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

// A name's bytes are held in the row rather than pointed at: a table of
// pointers would be rewritten by the loader at every start of a process, a
// page fault per page, whether or not a stand-in is looked for. The array
// holds the longest name of the table (a longer one does not compile).
struct FamilyName {
  static constexpr size_t kMaxBytes = 34;

  constexpr FamilyName(NameForm nameForm, std::string_view text)
      : form(nameForm), length(static_cast<uint8_t>(text.size())) {
    for (size_t i = 0; i < text.size(); ++i) data[i] = text[i];
  }
  constexpr std::string_view bytes() const { return std::string_view(data, length); }

  NameForm form;
  uint8_t length;
  char data[kMaxBytes]{};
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
