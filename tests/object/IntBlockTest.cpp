// Integers appended in one block: each behaves as a CPDFInt of its own under
// every operation that destroys, replaces or takes out an element, in any
// order, and the array reads and writes as one built element by element.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "koyo/object/CPDFArray.h"
#include "koyo/object/CPDFInt.h"
#include "koyo/object/IntBlock.h"
#include "tests/object/SyntaxTestUtil.h"

namespace koyo {
namespace {

std::vector<int32_t> Values(const CPDFArray& array) {
  std::vector<int32_t> values;
  for (int32_t i = 0; i < array.Count(); ++i) {
    auto* number = dynamic_cast<CPDFInt*>(array.GetObj(nullptr, i));
    values.push_back(number && number->IsType(CPDFObject::kInt) ? number->GetInt() : -99999);
  }
  return values;
}

TEST(IntBlock, AppendsIntegersThatReadAndWriteAsSingleOnes) {
  const int32_t values[] = {1, -94, 500, 0, 2147483647};
  CPDFArray block;
  ASSERT_TRUE(block.Push_Back(nullptr, new CPDFInt(7)));
  ASSERT_TRUE(AppendInts(block, values));
  ASSERT_TRUE(AppendInts(block, std::span<const int32_t>()));
  CPDFArray single;
  for (int32_t v : {7, 1, -94, 500, 0, 2147483647}) ASSERT_TRUE(single.Push_Back(nullptr, new CPDFInt(v)));

  EXPECT_EQ(Values(block), (std::vector<int32_t>{7, 1, -94, 500, 0, 2147483647}));
  EXPECT_EQ(test::Written(&block), test::Written(&single));
  EXPECT_EQ(test::Written(&block), "[7 1 -94 500 0 2147483647]");
}

// Every way an element leaves: replaced, removed, destroyed by a shrink, taken
// out and destroyed after the array, copied; the rest keep their values.
TEST(IntBlock, ElementsLeaveOneByOneInAnyOrder) {
  const int32_t values[] = {10, 11, 12, 13, 14, 15};
  std::unique_ptr<CPDFAtom> taken;
  std::unique_ptr<CPDFObject> copy;
  {
    auto array = std::make_unique<CPDFArray>();
    ASSERT_TRUE(AppendInts(*array, values));
    ASSERT_TRUE(array->SetObj(nullptr, 2, new CPDFInt(99)));  // the block's 12 destroyed
    ASSERT_TRUE(array->RemoveObj(nullptr, 0));                // 10 destroyed
    taken.reset(array->GetAt(0));                             // 11 taken out
    ASSERT_TRUE(array->RemoveAt(0));
    ASSERT_TRUE(array->Resize(3));                            // 15 destroyed
    EXPECT_EQ(Values(*array), (std::vector<int32_t>{99, 13, 14}));
    copy.reset(array->Duplicate(nullptr, nullptr));
  }
  // The array and the rest of the block are gone; the element taken out and
  // the copy live on.
  auto* kept = dynamic_cast<CPDFInt*>(taken.get());
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->GetInt(), 11);
  EXPECT_EQ(test::Written(kept), "11");
  auto* copied = dynamic_cast<CPDFArray*>(copy.get());
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(Values(*copied), (std::vector<int32_t>{99, 13, 14}));
}

TEST(IntBlock, ElementsChangeAloneAndOutliveTheirArrayTogether) {
  const int32_t values[] = {1, 2, 3};
  std::vector<std::unique_ptr<CPDFAtom>> out;
  {
    CPDFArray array;
    ASSERT_TRUE(AppendInts(array, values));
    static_cast<CPDFInt*>(array.GetAt(1))->SetInt(20);
    EXPECT_EQ(Values(array), (std::vector<int32_t>{1, 20, 3}));
    while (array.Count() > 0) {
      out.emplace_back(array.GetAt(array.Count() - 1));
      ASSERT_TRUE(array.RemoveAt(array.Count() - 1));
    }
  }
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(static_cast<CPDFInt*>(out[0].get())->GetInt(), 3);
  EXPECT_EQ(static_cast<CPDFInt*>(out[1].get())->GetInt(), 20);
  out.erase(out.begin());  // destroyed out of order
  EXPECT_EQ(static_cast<CPDFInt*>(out[1].get())->GetInt(), 1);
}

}  // namespace
}  // namespace koyo
