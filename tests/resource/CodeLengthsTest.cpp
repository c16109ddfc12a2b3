// The code length table gives what CodeLengthAt gives, for every first and
// second byte: over the built-in CMaps (with the CMaps they use) and over
// codespaces where a one-byte range comes before an overlapping two-byte one
// and two-byte ranges cover only part of a first byte's second bytes.
#include <gtest/gtest.h>

#include <string>

#include "koyo/resource/CMapData.h"
#include "koyo/resource/CMapFile.h"
#include "koyo/resource/CodeLengths.h"

namespace koyo {
namespace {

// Every two-byte code, and every byte as a code's last byte, asked in an
// order that makes the table learn first bytes out of order.
void ExpectSameLengths(const CMapFile& cmap, const std::string& what) {
  CodeLengths table(cmap);
  int32_t differences = 0;
  for (uint32_t i = 0; i < 0x10000; ++i) {
    const uint32_t code = (i * 40503u) & 0xFFFF;
    const unsigned char bytes[2] = {static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code & 0xFF)};
    if (table.At(bytes, 2) != CodeLengthAt(cmap, bytes, 2)) ++differences;
    if (table.At(bytes, 1) != CodeLengthAt(cmap, bytes, 1)) ++differences;
  }
  EXPECT_EQ(differences, 0) << what;
}

TEST(CodeLengths, AgreeWithTheCodespaceOfEveryBuiltinCMap) {
  for (size_t i = 0; i < resource_data::kBuiltinCMapCount; ++i) {
    const char* name = resource_data::kBuiltinCMaps[i].name;
    CMapFile cmap;
    ASSERT_TRUE(cmap.LoadBuiltin(name)) << name;
    ExpectSameLengths(cmap, name);
  }
}

TEST(CodeLengths, AgreeWhereRangesOverlapOrCoverPartOfAFirstByte) {
  const char* codespaces[] = {
      // A one-byte range before a two-byte one that holds the same first
      // bytes: the one-byte range wins.
      "2 begincodespacerange\n<00> <90>\n<8000> <FFFF>\nendcodespacerange\n",
      // The other order: the two-byte range wins where it holds the code.
      "2 begincodespacerange\n<8140> <9FFC>\n<00> <FF>\nendcodespacerange\n",
      // Two-byte ranges that leave gaps inside one first byte, and codes in
      // no range at all.
      "3 begincodespacerange\n<A1A1> <A1B0>\n<A1C0> <A2A0>\n<20> <7E>\nendcodespacerange\n",
      // Ranges of no usable length are passed over.
      "2 begincodespacerange\n<000000> <FFFFFF>\n<0000> <00FF>\nendcodespacerange\n",
  };
  for (const char* codespace : codespaces) {
    const std::string body = std::string("begincmap\n") + codespace + "endcmap\n";
    CMapFile cmap;
    ASSERT_TRUE(cmap.LoadData(body.data(), body.size(), true)) << codespace;
    ASSERT_FALSE(cmap.CodespaceRanges().empty()) << codespace;
    ExpectSameLengths(cmap, codespace);
  }
}

}  // namespace
}  // namespace koyo
