// Listing the installed font faces from fontconfig's cached metadata, without
// opening any font file.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "koyo/sysfont/FaceRecord.h"

namespace koyo {

// One face that may be a TrueType or OpenType face. Names are in the host's
// Shift-JIS bytes, empty when the face has none or it has no Shift-JIS form.
struct FontFaceEntry {
  std::string file;
  int index = 0;
  std::string fullName;        // English full name (name ID 4)
  std::string japaneseName;    // Japanese full name
  std::string postScriptName;  // name ID 6
  std::vector<std::string> families;  // family names in every language fontconfig lists
  // fontconfig says it covers Japanese: the language ja, or kana and kanji.
  bool coversJapanese = false;
  // What was read from the face's own file, when a run has read it (never
  // filled by the enumeration itself; kept in the font list cache).
  std::optional<FaceRecord> record;
};

// The faces of every outline font whose format can be an sfnt, ordered by file path
// and face index, so that the order does not depend on how fontconfig lists them.
// Bitmap and Type 1 fonts are left out; named instances of variable fonts too
// (their default instance is the face itself). Uses a configuration of its own,
// loaded from the usual places (FONTCONFIG_FILE included) and released before
// returning. Empty when fontconfig cannot be loaded or set up. When `watched`
// is given, it receives the configuration files and folders and the font
// folders (with the folders below them) that the listing depends on, and the
// files fontconfig and FreeType were loaded from.
std::vector<FontFaceEntry> EnumerateFontFaces(std::vector<std::string>* watched = nullptr);

}  // namespace koyo
