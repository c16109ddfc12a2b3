// The font descriptors of the standard fonts, one per font name, built once
// from the font's AFM metrics and shared by every document of one library
// instance. Not locked itself: its owner calls it under its own lock.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "koyo/font/CPDFFontDesc.h"

namespace koyo {

class AFMFile;

class StdFontDescCache {
public:
  // The descriptor cached under name; else one built from afm (attached to no
  // document), cached and returned. Null when afm is null or describes a CID
  // font, or when building fails.
  CPDFFontDesc* Get(const std::string& name, const AFMFile* afm);

  // A new descriptor from AFM metrics: FontBBox, Ascent (Ascender), CapHeight,
  // Descent (Descender), Flags (33 for fixed pitch, else 32), FontName,
  // ItalicAngle, StemV (0 when the metrics give none) and XHeight. Null on
  // failure.
  static std::unique_ptr<CPDFFontDesc> Build(const std::string& name, const AFMFile& afm);

private:
  std::map<std::string, std::unique_ptr<CPDFFontDesc>> descs_;
};

}  // namespace koyo
