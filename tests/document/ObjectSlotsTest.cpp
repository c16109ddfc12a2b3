// The table of values by object number behind bodies and cross-reference
// sections: lookups, the ascending walk, erasing, for dense and huge numbers.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <set>
#include <vector>

#include "koyo/document/ObjectSlots.h"

namespace koyo {
namespace {

std::vector<int32_t> Numbers(const ObjectSlots<int>& slots) {
  std::vector<int32_t> out;
  for (const auto& [number, value] : slots) {
    EXPECT_EQ(value, number % 1000) << number;
    out.push_back(number);
  }
  return out;
}

// Stores number % 1000 under each number, in the given order.
void Fill(ObjectSlots<int>& slots, const std::vector<int32_t>& numbers) {
  for (int32_t n : numbers) slots[n] = n % 1000;
}

TEST(ObjectSlots, WalksInAscendingOrderWhateverTheInsertOrder) {
  // Dense runs, block edges (leaf 256, middle 2^20), a number beyond the
  // leaves a middle block has so far, and the largest number, stored out of
  // order.
  const std::vector<int32_t> numbers = {INT32_MAX, 5,    0,   255,     256,     257,        511,
                                        512,       513,  1048575, 1048576, 4,   2000000000, 1023,
                                        1,         1024, 3,   2,       1048577, INT32_MAX - 1};
  ObjectSlots<int> slots;
  Fill(slots, numbers);
  std::set<int32_t> expected(numbers.begin(), numbers.end());
  EXPECT_EQ(slots.size(), expected.size());
  EXPECT_EQ(Numbers(slots), std::vector<int32_t>(expected.begin(), expected.end()));
  for (int32_t n : numbers) {
    ASSERT_NE(slots.Find(n), nullptr) << n;
    EXPECT_EQ(*slots.Find(n), n % 1000);
  }
  for (int32_t n : {6, 254, 258, 510, 514, 1048574, 1048578, 1999999999, 2000000600, INT32_MAX - 2, -1, INT32_MIN}) {
    EXPECT_EQ(slots.Find(n), nullptr) << n;
  }
}

TEST(ObjectSlots, DenseRunKeepsEveryValue) {
  ObjectSlots<int> slots;
  std::vector<int32_t> numbers;
  for (int32_t n = 1; n <= 40000; ++n) numbers.push_back(n);
  Fill(slots, numbers);
  EXPECT_EQ(slots.size(), numbers.size());
  EXPECT_EQ(Numbers(slots), numbers);
  // Storing under a number that holds a value keeps the entry.
  slots[20000] = 7;
  EXPECT_EQ(slots.size(), numbers.size());
  EXPECT_EQ(*slots.Find(20000), 7);
}

TEST(ObjectSlots, EraseAndEraseAbove) {
  ObjectSlots<int> slots;
  Fill(slots, {1, 2, 3, 600, 700, 5000000, INT32_MAX});
  EXPECT_TRUE(slots.Erase(2));
  EXPECT_FALSE(slots.Erase(2));
  EXPECT_FALSE(slots.Erase(4));
  EXPECT_FALSE(slots.Erase(-5));
  EXPECT_EQ(slots.Find(2), nullptr);
  EXPECT_EQ(Numbers(slots), (std::vector<int32_t>{1, 3, 600, 700, 5000000, INT32_MAX}));
  // A number erased and stored again starts from a fresh value.
  EXPECT_EQ(slots[2], 0);
  slots[2] = 2;

  slots.EraseAbove(600);
  EXPECT_EQ(Numbers(slots), (std::vector<int32_t>{1, 2, 3, 600}));
  EXPECT_EQ(slots.size(), 4u);
  slots.EraseAbove(0);
  EXPECT_TRUE(slots.empty());
  EXPECT_EQ(slots.begin(), slots.end());
  // The table is usable again after being emptied.
  Fill(slots, {9, 8});
  EXPECT_EQ(Numbers(slots), (std::vector<int32_t>{8, 9}));
  slots.Clear();
  EXPECT_TRUE(slots.empty());
  EXPECT_EQ(slots.Find(8), nullptr);
}

TEST(ObjectSlots, ErasingDestroysTheValue) {
  ObjectSlots<std::shared_ptr<int>> slots;
  auto value = std::make_shared<int>(1);
  slots[10] = value;
  slots[11] = value;
  slots[1000000] = value;
  EXPECT_EQ(value.use_count(), 4);
  slots.Erase(10);
  EXPECT_EQ(value.use_count(), 3);
  slots.EraseAbove(10);
  EXPECT_EQ(value.use_count(), 1);
  slots[12] = value;
  slots.Clear();
  EXPECT_EQ(value.use_count(), 1);
}

TEST(ObjectSlots, IteratorGivesNumberAndValue) {
  ObjectSlots<int> slots;
  Fill(slots, {700, 3});
  auto it = slots.begin();
  EXPECT_EQ(it->first, 3);
  EXPECT_EQ(it->second, 3);
  ++it;
  EXPECT_EQ((*it).first, 700);
  ++it;
  EXPECT_EQ(it, slots.end());
}

}  // namespace
}  // namespace koyo
