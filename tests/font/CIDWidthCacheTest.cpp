// The per-face widths of proportional CID fonts: read once per face record,
// never one face's widths for another, and a face that cannot be read keeps
// nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "koyo/font/CIDWidthCache.h"
#include "koyo/object/CPDFException.h"

namespace koyo {
namespace {

// A record of codes 0x20..0xDF whose advances are base + code (known, so no
// font file is read).
TrueTypeInfo Face(int32_t base) {
  TrueTypeInfo face;
  face.tmFirstChar = 0x20;
  face.tmLastChar = 0xDF;
  std::vector<int32_t> advances;
  for (int32_t code = 0x20; code <= 0xDF; ++code) advances.push_back(base + code);
  face.SetKnownAdvances(std::move(advances));
  return face;
}

// The advances the groups ask for, group after group, of a face made by Face.
std::vector<int32_t> Expected(int32_t base) {
  std::vector<int32_t> widths;
  for (const CIDWidthCache::Group& group : CIDWidthCache::Groups()) {
    for (int32_t code = group.low; code <= group.high; ++code) widths.push_back(base + code);
  }
  return widths;
}

TEST(CIDWidthCache, KeepsOneResultPerFaceAndNeverMixesFaces) {
  TrueTypeInfo first = Face(1000);
  TrueTypeInfo second = Face(2000);
  CIDWidthCache cache;

  const std::vector<int32_t>& a = cache.Get(first, "First");
  EXPECT_EQ(a, Expected(1000));
  const std::vector<int32_t>& b = cache.Get(second, "Second");
  EXPECT_EQ(b, Expected(2000));
  EXPECT_EQ(cache.Size(), 2u);

  // Asked again, each face gets its own kept result, not a new one.
  EXPECT_EQ(&cache.Get(first, "First"), &a);
  EXPECT_EQ(&cache.Get(second, "Second again"), &b);
  EXPECT_EQ(cache.Size(), 2u);
  EXPECT_EQ(a, Expected(1000));
}

TEST(CIDWidthCache, GroupsCoverTheCodesOfTheCIDRuns) {
  // 94 + 95 + 64 advances and the tilde's once more: the W runs of CIDs 1,
  // 231 and 326 and the range 631 631.
  TrueTypeInfo face = Face(0);
  std::vector<int32_t> widths = CIDWidthCache::Read(face, "F");
  ASSERT_EQ(widths.size(), 94u + 95u + 64u + 1u);
  EXPECT_EQ(widths.front(), 0x20);
  EXPECT_EQ(widths[94], 0x20);        // first of the half-width Latin run
  EXPECT_EQ(widths[94 + 95], 0xA0);   // first half-width katakana
  EXPECT_EQ(widths.back(), 0x7E);     // the tilde of CID 631
}

TEST(CIDWidthCache, CodesOutsideTheFaceAreZero) {
  TrueTypeInfo face;
  face.tmFirstChar = 0x20;
  face.tmLastChar = 0x7E;
  face.SetKnownAdvances(std::vector<int32_t>(0x7E - 0x20 + 1, 600));
  std::vector<int32_t> widths = CIDWidthCache::Read(face, "Latin only");
  ASSERT_EQ(widths.size(), 94u + 95u + 64u + 1u);
  EXPECT_EQ(widths[0], 600);
  EXPECT_EQ(widths[94 + 95], 0) << "katakana beyond the face's last code";
  EXPECT_EQ(widths.back(), 600);
}

TEST(CIDWidthCache, AFaceThatCannotBeReadKeepsNothing) {
  TrueTypeInfo gone;
  gone.tmFirstChar = 0x20;
  gone.tmLastChar = 0xDF;
  gone.SetWidthSource("/nonexistent/kanafix-no-such-face.ttf", 0);
  CIDWidthCache cache;
  try {
    cache.Get(gone, "Gone Face");
    FAIL() << "widths of an unreadable face were given";
  } catch (const CPDFException& e) {
    EXPECT_EQ(e.Type, CPDFException::kSystem);
    EXPECT_EQ(e.Factor, "cannot read the widths of Gone Face");
  }
  EXPECT_EQ(cache.Size(), 0u);

  // The same record readable later (its advances known by now) is read then.
  gone.SetKnownAdvances(std::vector<int32_t>(0xDF - 0x20 + 1, 500));
  EXPECT_EQ(cache.Get(gone, "Gone Face"), std::vector<int32_t>(94 + 95 + 64 + 1, 500));
  EXPECT_EQ(cache.Size(), 1u);
}

}  // namespace
}  // namespace koyo
