// Faces kept open between reads: a kept face answers only while its file is
// the one it was opened from.
#include "koyo/sysfont/FaceReader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace koyo {
namespace {

std::string Fixture(const char* name) {
  std::ifstream in(std::string(KOYO_FIXTURE_FONTS) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Put(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.good());
}

// The ascent of the face at `path`, or nothing when it cannot be read.
std::optional<int32_t> Ascent(const std::string& path) {
  TrueTypeInfo record;
  if (!ReadFaceRecord(path, 0, record)) return std::nullopt;
  return record.otmMacAscent;
}

TEST(FaceReader, AKeptFaceIsUsedOnlyWhileItsFileIsUnchanged) {
  char pattern[] = "/tmp/kanafix-facereader-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const std::string path = dir + "/face.ttf";
  const std::string gothic = Fixture("kfgothic.ttf");  // ascent 859
  const std::string sans = Fixture("kfsans.ttf");      // ascent 900
  ASSERT_FALSE(gothic.empty());
  ASSERT_FALSE(sans.empty());

  Put(path, gothic);
  EXPECT_EQ(Ascent(path), 859);
  EXPECT_EQ(Ascent(path), 859);  // the kept face
  // Replaced by rename, as packages do, and overwritten in place.
  Put(dir + "/new.ttf", sans);
  ASSERT_EQ(std::rename((dir + "/new.ttf").c_str(), path.c_str()), 0);
  EXPECT_EQ(Ascent(path), 900);
  Put(path, gothic);
  EXPECT_EQ(Ascent(path), 859);
  std::vector<uint32_t> missing;
  std::string family;
  EXPECT_TRUE(ReadFaceCoverage(path, 0, {0x41}, missing, family));
  // Gone: no answer from the face still open.
  ASSERT_EQ(std::remove(path.c_str()), 0);
  EXPECT_EQ(Ascent(path), std::nullopt);
  EXPECT_FALSE(ReadFaceCoverage(path, 0, {0x41}, missing, family));
  EXPECT_TRUE(ReadFaceAdvances(path, 0, 128, 0x20, 0x7F).empty());

  // More faces than are kept open, read in turn, each still right.
  const char* names[] = {"kfgothic.ttf", "kfsans.ttf", "kfpgothic.ttf", "kfdual.ttf", "kfmac.ttf"};
  const int32_t ascents[] = {859, 900, 880, 880, 750};
  for (int round = 0; round < 3; ++round) {
    for (int copy = 0; copy < 3; ++copy) {
      for (size_t i = 0; i < std::size(names); ++i) {
        const std::string p = dir + "/" + std::to_string(copy) + names[i];
        if (round == 0) Put(p, Fixture(names[i]));
        EXPECT_EQ(Ascent(p), ascents[i]) << p;
      }
    }
  }
  ReleaseOpenFaces();
  std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
}  // namespace koyo
