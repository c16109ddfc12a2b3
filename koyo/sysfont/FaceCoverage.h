// The Unicode characters a face maps and its family name: what a check of the
// text a replaced font shows against the face needs, kept so that the check
// can be answered without opening the font file again.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace koyo {

class FaceCoverage {
public:
  // Characters are grouped in pages of 256; a page is kept as a bitmap.
  static constexpr uint32_t kPageBits = 256;
  static constexpr uint32_t kPageCount = 0x110000 / kPageBits;  // up to U+10FFFF
  using PageBits = std::array<uint8_t, kPageBits / 8>;
  struct Page {
    uint32_t number = 0;  // character >> 8
    PageBits bits{};
    bool operator==(const Page&) const = default;
  };

  std::string family;

  // Adds `character` (ignored above U+10FFFF); fastest in ascending order.
  void Add(uint32_t character);
  bool Covers(uint32_t character) const;

  // The pages with a mapped character, by ascending number.
  const std::vector<Page>& Pages() const { return pages_; }
  // Appends a page read back; false (and nothing added) when its number is
  // out of range or not above the last page's, or it maps nothing.
  bool AddPage(const Page& page);
  void Reserve(size_t pages) { pages_.reserve(pages); }

  bool operator==(const FaceCoverage&) const = default;

private:
  std::vector<Page> pages_;
};

}  // namespace koyo
