// The image entries the DCT and CCITT filters read from a stream's
// dictionary: Width, Height, BitsPerComponent and the colour space's family.
#pragma once
#include <cstdint>
#include <string>

namespace koyo {

class FilterCall;
struct FilterInput;

struct ImageParams {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerComponent = 0;
  // The ColorSpace name, or the family name of a colour space array; empty
  // when there is none.
  std::string colorSpace;
  bool hasColorSpace = false;

  // Reads the entries named in keys ("W" Width, "H" Height, "B"
  // BitsPerComponent, "C" ColorSpace), which must all be present; a missing
  // one raises Invalid Format "missing image parameter: <key>".
  static ImageParams Read(const FilterInput& in, const char* keys, const FilterCall& call);
};

}  // namespace koyo
