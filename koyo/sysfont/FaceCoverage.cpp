/*
 * Stores the characters a face maps as a vector of 256-character pages, each a 32-byte bitmap. The
 * vector stays sorted by page number with no duplicates: Add inserts at the sorted position,
 * AddPage appends only above the last page, and Covers relies on that order to binary-search.
 */
#include "koyo/sysfont/FaceCoverage.h"

#include <algorithm>

namespace koyo {

void FaceCoverage::Add(uint32_t character) {
  const uint32_t number = character / kPageBits;
  if (number >= kPageCount) return;
  auto page = pages_.end();
  // The fast path is appending past the last page. Otherwise a binary search finds the page or the
  // place to insert it.
  if (pages_.empty() || pages_.back().number < number) {
    page = pages_.insert(pages_.end(), Page{number, {}});
  } else {
    page = std::lower_bound(pages_.begin(), pages_.end(), number,
                            [](const Page& p, uint32_t n) { return p.number < n; });
    if (page->number != number) page = pages_.insert(page, Page{number, {}});
  }
  const uint32_t bit = character % kPageBits;
  // For example, U+3042 is page 0x30 and bit 0x42 = 66, which is byte 8, bit 2.
  page->bits[bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
}

bool FaceCoverage::Covers(uint32_t character) const {
  const uint32_t number = character / kPageBits;
  auto page = std::lower_bound(pages_.begin(), pages_.end(), number,
                               [](const Page& p, uint32_t n) { return p.number < n; });
  if (page == pages_.end() || page->number != number) return false;
  const uint32_t bit = character % kPageBits;
  return (page->bits[bit / 8] >> (bit % 8)) & 1;
}

bool FaceCoverage::AddPage(const Page& page) {
  if (page.number >= kPageCount || (!pages_.empty() && page.number <= pages_.back().number)) return false;
  static constexpr PageBits kEmpty{};
  // An all-zero page is refused, which matches Add, since Add never creates an empty page.
  if (page.bits == kEmpty) return false;
  pages_.push_back(page);
  return true;
}

}  // namespace koyo
