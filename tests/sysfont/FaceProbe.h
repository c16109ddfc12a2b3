// Reading a font file held in memory with FreeType directly, to check what
// the code under test wrote or read.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace koyo::test {

// The advance of a glyph in font units (-1 when it cannot be read) and, when
// asked, the number of glyphs of the font.
inline long GlyphAdvance(const std::string& data, uint32_t glyph, long* glyphCount = nullptr) {
  FT_Library library;
  FT_Face face;
  EXPECT_EQ(FT_Init_FreeType(&library), 0);
  EXPECT_EQ(FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(data.data()), FT_Long(data.size()), 0, &face),
            0);
  FT_Fixed advance = -1;
  EXPECT_EQ(FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &advance), 0);
  if (glyphCount) *glyphCount = face->num_glyphs;
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return advance;
}

}  // namespace koyo::test
