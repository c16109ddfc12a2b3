/*
 * Serves a record's per-code widths, filling the whole code range at once from advances a cache
 * supplied or from the face's file, and passing advances read from the file to the owner's
 * observer.
 */
#include "koyo/sysfont/TrueTypeInfo.h"

#include "koyo/sysfont/FaceReader.h"

namespace koyo {

const ABC* TrueTypeInfo::GetCharABC(int code) {
  if (code < tmFirstChar || code > tmLastChar) return nullptr;
  if (!widthsRead_) {
    // The range is inclusive: codes 32 to 255 give 224 slots.
    const size_t count = static_cast<size_t>(tmLastChar - tmFirstChar) + 1;
    std::vector<int32_t> advances;
    if (knownAdvances_.size() == count) {
      advances = std::move(knownAdvances_);
    } else if (!fontFile_.empty()) {
      advances = ReadFaceAdvances(fontFile_, fontIndex_, lfCharSet, tmFirstChar, tmLastChar);
      if (advances.size() < count) return nullptr;
      if (advancesRead_) advancesRead_(advances);
    }
    knownAdvances_.clear();
    widths_.assign(count, ABC{});
    for (size_t i = 0; i < count && i < advances.size(); ++i) widths_[i].abcB = advances[i];
    widthsRead_ = true;
  }
  return &widths_[static_cast<size_t>(code - tmFirstChar)];
}

}  // namespace koyo
