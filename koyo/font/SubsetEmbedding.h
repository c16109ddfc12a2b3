// Embedding a subset of an installed face in a replacement font: a Type 0
// font over a CIDFontType2 descendant of Adobe-Japan1, as the font creators
// make it, gets the glyphs its text shows (FontFile2), the map from its CIDs
// to those glyphs (CIDToGIDMap), a ToUnicode CMap for text extraction, the
// subset tag on its names and, for vertical text, the vertical metrics.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace koyo {

class CMapFile;
class CPDFDict;
class ObjectTable;

struct EmbeddingResult {
  bool embedded = false;
  std::string why;      // when not embedded: the reason, in words
  size_t glyphs = 0;    // glyphs the subset holds besides .notdef
  size_t fontBytes = 0; // size of the subset font file
  std::string fontFamily; // family name of the face the subset is taken from
};

// Embeds in type0 (a replacement font) the glyphs of the face `faceIndex` of
// `fontFile` that show `codes`: each one code of `encoding` (the font's CMap)
// with the Unicode value the text means by it (0 when unknown: the CID's
// value in the UCS-2 CMaps is taken). The new streams become indirect objects of
// doc. A ToUnicode map or W2 array the font has already stays; a
// CIDFontType0 descendant becomes a CIDFontType2 (the subset is TrueType).
// Not embedded (result says why) when no code is given, the face cannot
// be read or its licence forbids embedding. False, with the failure in doc's
// error record, when the document refuses the new objects.
bool EmbedSubset(ObjectTable* doc, CPDFDict& type0, const std::string& fontFile, int faceIndex, CMapFile& encoding,
                 const std::map<std::string, uint32_t>& codes, EmbeddingResult& result);

// Six capital letters that tag a subset font's name, the same for the same
// glyphs of the same font.
std::string SubsetTag(const std::string& fontName, const std::set<uint32_t>& glyphs);

// The text of a ToUnicode CMap over `pairs` (code bytes -> UTF-16BE bytes),
// with the codespace ranges of encoding (one-byte ranges, two-byte ranges).
std::string ToUnicodeCMapText(const CMapFile& encoding, const std::set<std::pair<std::string, std::string>>& pairs);

}  // namespace koyo
