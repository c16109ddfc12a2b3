// FreeType, loaded the first time a face is read from its file: the functions
// FaceReader calls, each forwarding to the library's own.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include "koyo/object/LazyCall.h"
#include "koyo/sysfont/FontLibraries.h"

namespace {

// Defines the accessor FreeType() for the library named by KOYO_FREETYPE_SONAME, through which
// every forwarder below and the helpers in koyo reach FreeType.
KOYO_LAZY_LIBRARY(FreeType, KOYO_FREETYPE_SONAME)

}  // namespace

namespace koyo {

bool FreeTypeAvailable() { return FreeType().Find("FT_Init_FreeType") != nullptr; }

// Calls the accessor only for its effect; the library object it returns is discarded.
void KeepFreeTypeLibraryAlive() { (void)FreeType(); }

std::vector<std::string> LoadedFontLibraryFiles() {
  std::vector<std::string> files;
  // Fontconfig comes first, then FreeType; a library for which LoadedFile reports no file is left
  // out, so the list holds zero, one or two paths.
  for (const char* soname : {KOYO_FONTCONFIG_SONAME, KOYO_FREETYPE_SONAME}) {
    std::string file = platform::LazyLibrary::LoadedFile(soname);
    if (!file.empty()) files.push_back(std::move(file));
  }
  return files;
}

}  // namespace koyo

extern "C" {

FT_Error FT_Init_FreeType(FT_Library* library) { KOYO_LAZY_CALL(FreeType(), FT_Init_FreeType, library); }
FT_Error FT_Done_FreeType(FT_Library library) {
  // Looked up once, at the first call, and kept in a function-local static; when the symbol is
  // absent the call does nothing and reports 0, FreeType's success code.
  static const auto done = reinterpret_cast<decltype(&FT_Done_FreeType)>(FreeType().Find("FT_Done_FreeType"));
  return done ? done(library) : 0;
}
FT_Error FT_New_Face(FT_Library library, const char* path, FT_Long index, FT_Face* face) {
  KOYO_LAZY_CALL(FreeType(), FT_New_Face, library, path, index, face);
}
FT_Error FT_Done_Face(FT_Face face) {
  // The same single lookup as FT_Done_FreeType: when FT_Done_Face is missing, the call returns 0
  // without releasing the face.
  static const auto done = reinterpret_cast<decltype(&FT_Done_Face)>(FreeType().Find("FT_Done_Face"));
  return done ? done(face) : 0;
}
void* FT_Get_Sfnt_Table(FT_Face face, FT_Sfnt_Tag tag) { KOYO_LAZY_CALL(FreeType(), FT_Get_Sfnt_Table, face, tag); }
FT_Error FT_Select_Charmap(FT_Face face, FT_Encoding encoding) {
  KOYO_LAZY_CALL(FreeType(), FT_Select_Charmap, face, encoding);
}
FT_UInt FT_Get_Char_Index(FT_Face face, FT_ULong charcode) {
  KOYO_LAZY_CALL(FreeType(), FT_Get_Char_Index, face, charcode);
}
FT_Error FT_Get_Advance(FT_Face face, FT_UInt glyph, FT_Int32 flags, FT_Fixed* advance) {
  KOYO_LAZY_CALL(FreeType(), FT_Get_Advance, face, glyph, flags, advance);
}
FT_ULong FT_Get_First_Char(FT_Face face, FT_UInt* glyph) { KOYO_LAZY_CALL(FreeType(), FT_Get_First_Char, face, glyph); }
FT_ULong FT_Get_Next_Char(FT_Face face, FT_ULong charcode, FT_UInt* glyph) {
  KOYO_LAZY_CALL(FreeType(), FT_Get_Next_Char, face, charcode, glyph);
}

}  // extern "C"
