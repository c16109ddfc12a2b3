// One installed face seen as a font to embed: whether its licence allows it,
// which glyph shows a character (upright or in vertical writing), its vertical
// metrics, and a subset of it holding only the glyphs a document shows.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace koyo {

// A subset font file and where the glyphs it kept went.
struct FontSubset {
  std::string data;                        // a TrueType font file
  std::map<uint32_t, uint32_t> newGlyph;  // glyph of the installed face -> glyph of the subset
};

class EmbeddableFace {
public:
  // The face `index` of `file`; null when it cannot be read as an sfnt face.
  static std::unique_ptr<EmbeddableFace> Open(const std::string& file, int index);
  ~EmbeddableFace();
  EmbeddableFace(const EmbeddableFace&) = delete;
  EmbeddableFace& operator=(const EmbeddableFace&) = delete;

  // False, with the reason, when the OS/2 embedding bits forbid embedding
  // (restricted licence, or bitmap embedding only).
  bool EmbeddingAllowed(std::string* why) const;

  // The glyph that shows `unicode`: the vertical form when vertical and the
  // face has one. 0 when the face does not map the character.
  uint32_t GlyphOf(uint32_t unicode, bool vertical) const;

  // The vertical advance and the y of the vertical origin of a glyph, in
  // thousandths of an em (positive: the advance goes down the page).
  int32_t VerticalAdvance(uint32_t glyph) const;
  int32_t VerticalOriginY(uint32_t glyph) const;
  // The horizontal advance of a glyph, in thousandths of an em.
  int32_t HorizontalAdvance(uint32_t glyph) const;

  // The face's family name (English), or empty.
  std::string FamilyName() const;

  // A subset of the face with the given glyphs (glyph 0 is always kept).
  // False when the subsetter fails.
  bool Subset(const std::set<uint32_t>& glyphs, FontSubset& out) const;

private:
  struct Handles;
  explicit EmbeddableFace(std::unique_ptr<Handles> handles);
  int32_t Thousandths(int64_t units) const;

  std::unique_ptr<Handles> handles_;
};

}  // namespace koyo
