// The length of each code of a CMap, as CodeLengthAt reads it, learnt once
// per first byte: a reader that splits a lot of text into codes asks one
// table instead of walking the codespace ranges for every code. The ranges
// of a first byte are read the first time a code starts with it.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace koyo {

class CMapFile;

class CodeLengths {
public:
  // cmap (and the CMaps it uses) must outlive the table and keep its ranges.
  explicit CodeLengths(const CMapFile& cmap) : cmap_(&cmap) {}

  // What CodeLengthAt(cmap, bytes, remaining) gives: 1 or 2. remaining > 0.
  size_t At(const unsigned char* bytes, size_t remaining) {
    return remaining >= 2 && TwoBytes(bytes[0], bytes[1]) ? 2 : 1;
  }

  // Whether a code that starts with first, second is two bytes long.
  bool TwoBytes(unsigned char first, unsigned char second) {
    if (!known_[first]) Learn(first);
    return (twoBytes_[first][second >> 6] >> (second & 63)) & 1;
  }

private:
  void Learn(unsigned char first);

  const CMapFile* cmap_;
  std::array<bool, 256> known_{};
  // By first byte, one bit for each second byte that makes a two-byte code.
  std::array<std::array<uint64_t, 4>, 256> twoBytes_{};
};

}  // namespace koyo
