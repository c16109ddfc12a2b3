// Decoding data that other coders wrote (Python's zlib and base64,
// Ghostscript's encoding filters, Pillow's JPEG writer, libtiff's tiffcp,
// qpdf's cross-reference and object streams): every file of
// tests/data/filter/ must decode to the bytes the independent tool gives
// (tools/make_filter_fixtures.py says which tool wrote each).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "FilterTestUtil.h"
#include "koyo/filter/DecodedData.h"
#include "koyo/filter/StreamFilters.h"
#include "koyo/object/CPDFException.h"

namespace koyo {
namespace {

using test::Bytes;
using test::ReadFile;
using test::ReadStream;

std::vector<std::string> CaseNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(KOYO_TEST_DATA) + "/filter")) {
    if (entry.path().extension() == ".obj") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Damaged on purpose: the bytes before the damage come out, with the damage recorded.
bool IsDamaged(const std::string& name) {
  return name.find("-cut") != std::string::npos || name.find("bad-checksum") != std::string::npos;
}

// Fax rows end in padding bits that mean nothing: they are cleared in both
// texts before comparing (columns from the case's /Columns).
std::string ClearPadding(const std::string& name, const std::string& obj, std::string bytes) {
  if (name.find("ccitt") == std::string::npos) return bytes;
  size_t at = obj.find("/Columns ");
  if (at == std::string::npos) return bytes;
  int columns = std::stoi(obj.substr(at + 9));
  size_t rowBytes = static_cast<size_t>(columns + 7) / 8;
  int padding = static_cast<int>(rowBytes * 8) - columns;
  for (size_t end = rowBytes; end <= bytes.size(); end += rowBytes) {
    bytes[end - 1] = static_cast<char>(bytes[end - 1] & (0xFF << padding));
  }
  return bytes;
}

class FixtureDecode : public ::testing::TestWithParam<std::string> {};

TEST_P(FixtureDecode, DecodesToTheIndependentResult) {
  const std::string name = GetParam();
  const std::string obj = ReadFile(test::FixturePath(name + ".obj"));
  const std::string raw = ClearPadding(name, obj, ReadFile(test::FixturePath(name + ".raw")));
  auto stream = ReadStream(obj);
  ASSERT_NE(stream, nullptr);

  DecodedData decoded = DecodeStreamData(*stream);
  EXPECT_EQ(decoded.result, IsDamaged(name) ? DecodeResult::kDamaged : DecodeResult::kDecoded)
      << decoded.record.Module << " " << decoded.record.Factor;
  EXPECT_TRUE(ClearPadding(name, obj, std::string(decoded.Data(), decoded.Size())) == raw)
      << "decoded " << decoded.Size() << " bytes, expected " << raw.size();

  // In place: the same bytes, except that CCITT samples keep 1 as black and
  // the Decode array says so.
  CPDFException record;
  ASSERT_TRUE(DecodeAllFilter(*stream, &record)) << record.Module << " " << record.Factor;
  EXPECT_EQ(record.IsEmpty(), !IsDamaged(name));
  EXPECT_FALSE(stream->HasKey("Filter"));
  EXPECT_FALSE(stream->HasKey("DecodeParms"));
  std::string inPlace = Bytes(*stream);
  if (name.find("ccitt") != std::string::npos && stream->HasKey("Decode")) {
    for (char& c : inPlace) c = static_cast<char>(~c);
  }
  EXPECT_TRUE(ClearPadding(name, obj, inPlace) == raw) << "in-place result differs";
}

INSTANTIATE_TEST_SUITE_P(Files, FixtureDecode, ::testing::ValuesIn(CaseNames()),
                         [](const auto& info) {
                           std::string n = info.param;
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

}  // namespace
}  // namespace koyo
