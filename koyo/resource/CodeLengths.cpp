#include "koyo/resource/CodeLengths.h"

#include <algorithm>

#include "koyo/resource/CMapFile.h"

namespace koyo {

// The ranges are tried in the order CodeLengthAt tries them, the CMap's own
// before those of the CMaps it uses: a two-byte range gives its second bytes
// the length 2 unless a one-byte range holding the first byte came before
// it, which settles every second byte not yet settled to 1.
void CodeLengths::Learn(unsigned char first) {
  std::array<uint64_t, 4>& bits = twoBytes_[first];
  const uint32_t base = static_cast<uint32_t>(first) << 8;
  for (const CMapFile* at = cmap_; at; at = at->UsedCMap()) {
    for (const CMapRange& range : at->CodespaceRanges()) {
      if (range.length == 1) {
        if (first >= range.low && first <= range.high) {
          known_[first] = true;
          return;
        }
      } else if (range.length == 2) {
        const uint32_t low = std::max<uint32_t>(range.low, base);
        const uint32_t high = std::min<uint32_t>(range.high, base | 0xFF);
        for (uint32_t value = low; value <= high; ++value) {
          const uint32_t second = value & 0xFF;
          bits[second >> 6] |= uint64_t{1} << (second & 63);
        }
      }
    }
  }
  known_[first] = true;
}

}  // namespace koyo
