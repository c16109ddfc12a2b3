#include "koyo/font/CIDWidthCache.h"

#include "koyo/object/CPDFException.h"

namespace koyo {

namespace {

constexpr CIDWidthCache::Group kGroups[] = {
    {0x20, 0x7D, 1},
    {0x20, 0x7E, 231},
    {0xA0, 0xDF, 326},
    {0x7E, 0x7E, 631},
};

// The advance of a code; 0 outside the face's codes. A code inside them whose
// width cannot be read fails: the font file is gone or unreadable, and widths
// of 0 would be written as if they were measured.
int32_t AdvanceOf(TrueTypeInfo& face, int32_t code, const char* name) {
  const ABC* abc = face.GetCharABC(code);
  if (abc) return abc->abcA + abc->abcB + abc->abcC;
  if (code >= face.tmFirstChar && code <= face.tmLastChar) {
    ThrowPDFFormat("CPDFType2CIDFont", "CreateWidths", CPDFException::kSystem, "cannot read the widths of %s", name);
  }
  return 0;
}

}  // namespace

std::span<const CIDWidthCache::Group> CIDWidthCache::Groups() { return kGroups; }

std::vector<int32_t> CIDWidthCache::Read(TrueTypeInfo& face, const char* baseFont) {
  const char* name = baseFont ? baseFont : "";
  std::vector<int32_t> advances;
  size_t count = 0;
  for (const Group& group : kGroups) count += static_cast<size_t>(group.high - group.low + 1);
  advances.reserve(count);
  for (const Group& group : kGroups) {
    for (int32_t code = group.low; code <= group.high; ++code) advances.push_back(AdvanceOf(face, code, name));
  }
  return advances;
}

const std::vector<int32_t>& CIDWidthCache::Get(TrueTypeInfo& face, const char* baseFont) {
  if (auto it = widths_.find(&face); it != widths_.end()) return it->second;
  return widths_.emplace(&face, Read(face, baseFont)).first->second;
}

}  // namespace koyo
