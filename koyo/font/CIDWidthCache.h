// The widths a proportional CID font made from an installed face writes into
// its W array, read from the face once and kept per face record, so that a
// file replacing many fonts of one face reads the face's advances once. Not
// locked itself: its owner calls it under its own lock.
#pragma once
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "koyo/sysfont/TrueTypeInfo.h"

namespace koyo {

class CIDWidthCache {
public:
  // One group of the proportional widths: codes low..high of the face give
  // the widths of the CIDs from firstCID on.
  struct Group {
    int32_t low;
    int32_t high;
    int32_t firstCID;
  };
  // Proportional Latin, half-width Latin, half-width katakana, and the tilde
  // of the half-width Latin set.
  static std::span<const Group> Groups();

  // The advances of every group's codes, group after group, of face: those
  // kept from an earlier call, else read now and kept. A face whose widths
  // cannot be read fails (thrown, naming baseFont) and nothing is kept, so the
  // next call reads again. The result lives as long as the cache.
  const std::vector<int32_t>& Get(TrueTypeInfo& face, const char* baseFont);
  // The same without keeping them.
  static std::vector<int32_t> Read(TrueTypeInfo& face, const char* baseFont);

  // How many faces have their widths kept.
  size_t Size() const { return widths_.size(); }

private:
  std::map<const TrueTypeInfo*, std::vector<int32_t>> widths_;
};

}  // namespace koyo
