// An index over a list of code ranges that finds, for a value, the matching
// range that comes first in list order, without walking the whole list.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace koyo {

class RangeIndex {
public:
  // Builds the index over [low, high] pairs given in list order; pairs with
  // include false are left out.
  template <typename Range, typename Low, typename High, typename Include>
  void Build(const std::vector<Range>& list, Low low, High high, Include include) {
    entries_.clear();
    size_t count = 0;
    for (const Range& range : list) count += include(range) ? 1 : 0;
    entries_.reserve(count);
    for (size_t i = 0; i < list.size(); ++i) {
      if (include(list[i])) entries_.push_back(Entry{low(list[i]), high(list[i]), static_cast<uint32_t>(i), 0});
    }
    Finish();
  }

  // The list position of the first range holding value, or npos.
  size_t Find(uint16_t value) const;

  static constexpr size_t npos = static_cast<size_t>(-1);

private:
  // 12 bytes. A position fits 32 bits: each range takes several bytes of CMap
  // text, and no CMap read is anywhere near 4 G ranges long.
  struct Entry {
    uint16_t low;
    uint16_t high;
    uint32_t position;
    uint16_t maxHigh;  // highest high of this entry and all before it in low order
  };
  void Finish();

  std::vector<Entry> entries_;
};

}  // namespace koyo
