// Fuzz target: the bytes of a font list cache file (the user's cache folder,
// which anything may have written), as they are and sealed with a valid
// checksum so that the decoder behind it is reached. A file that decodes
// encodes back to the same bytes; every other file is refused.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "koyo/sysfont/FontListCache.h"

namespace {

void DecodeOne(std::string_view input) {
  using namespace koyo;
  auto decoded = DecodeFontList(input);
  if (!decoded) return;
  const std::string again = EncodeFontList(decoded->first, decoded->second);
  fuzz::Check(again == input, "a cache file that decodes encodes to the same bytes");
  // Checking the stamp only stats the recorded paths.
  (void)StampStillHolds(decoded->first, decoded->first.environment, decoded->first.fontconfigVersion);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  DecodeOne(input);
  DecodeOne(koyo::SealFontList(input));
  return 0;
}
