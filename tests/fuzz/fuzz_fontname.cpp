// Fuzz target: font names as PDF files write them (any bytes), matched against
// the built-in table of Japanese families, and stand-in lines of the
// configuration. The input is split at its first 0x01 byte into a name and a
// Type 0 font's encoding. A canonical name holds no comma, space or NUL; each
// shorter variant of a name is a prefix of the first; a family found is one of
// the table's.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "koyo/sysfont/JapaneseFamilies.h"
#include "koyo/sysfont/StandInSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace koyo;
  using namespace koyo::fuzz;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\x01');
  const std::string name = input.substr(0, split);
  const std::string encoding = split == std::string::npos ? std::string() : input.substr(split + 1);

  const std::string canonical = CanonicalFontName(name);
  Check(canonical.find_first_of(std::string(", \0", 3)) == std::string::npos, "a canonical name is normalised",
        canonical);
  Check(canonical.size() < 256, "a canonical name fits the normalisation buffer");

  const std::vector<std::string> variants = FontNameVariants(name, encoding);
  for (size_t i = 0; i < variants.size(); ++i) {
    Check(!variants[i].empty(), "no variant is empty");
    Check(i == 0 || variants[0].compare(0, variants[i].size(), variants[i]) == 0,
          "a shorter variant starts the first", variants[i]);
    for (size_t j = 0; j < i; ++j) Check(variants[i] != variants[j], "variants differ", variants[i]);
  }

  if (const JapaneseFamily* family = FindJapaneseFamily(name, encoding)) {
    const auto table = JapaneseFamilies();
    Check(family >= table.data() && family < table.data() + table.size(), "a family found is the table's");
    Check(!variants.empty(), "a family is found only through a variant");
  }

  std::pair<std::string, std::string> pair;
  if (ParseStandInPair(input, pair)) {
    Check(!pair.first.empty() && !pair.second.empty(), "both sides of a stand-in pair are given");
  }
  return 0;
}
