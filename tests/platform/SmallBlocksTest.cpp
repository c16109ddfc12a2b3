// The small block lists: blocks of every size are usable and apart, a block
// given back serves the next request of its size class, and blocks outlive the
// thread that took or gave them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "koyo/platform/SmallBlocks.h"

namespace koyo::platform {
namespace {

std::vector<void*> Take(size_t size, int count) {
  std::vector<void*> blocks;
  for (int i = 0; i < count; ++i) blocks.push_back(TakeSmallBlock(size));
  return blocks;
}

void Give(const std::vector<void*>& blocks, size_t size) {
  for (void* block : blocks) GiveSmallBlock(block, size);
}

TEST(SmallBlocks, BlocksAreAlignedApartAndServeTheirClassAgain) {
  for (size_t size : {size_t{1}, size_t{16}, size_t{17}, size_t{100}, kMaxSmallBlock, kMaxSmallBlock + 1,
                      size_t{4096}}) {
    SCOPED_TRACE(size);
    std::vector<void*> blocks = Take(size, 600);  // more than one chunk of the largest class
    for (size_t i = 0; i < blocks.size(); ++i) {
      ASSERT_NE(blocks[i], nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(blocks[i]) % __STDCPP_DEFAULT_NEW_ALIGNMENT__, 0u);
      std::memset(blocks[i], static_cast<int>(i & 0xFF), size);
    }
    // Each block still holds its own bytes: none overlaps another.
    for (size_t i = 0; i < blocks.size(); ++i) {
      const auto* bytes = static_cast<const unsigned char*>(blocks[i]);
      ASSERT_TRUE(std::all_of(bytes, bytes + size, [&](unsigned char b) { return b == (i & 0xFF); })) << i;
    }
    Give(blocks, size);
    if (kSmallBlocksPooled && size <= kMaxSmallBlock) {
      // The last block given back is the first one taken, by any size of its class.
      const size_t sameClass = (size + 15) / 16 * 16;
      void* again = TakeSmallBlock(sameClass);
      EXPECT_EQ(again, blocks.back());
      GiveSmallBlock(again, sameClass);
    }
  }
  GiveSmallBlock(nullptr, 16);  // ignored
}

TEST(SmallBlocks, BlocksOutliveTheThreadsThatTookOrGaveThem) {
  if (!kSmallBlocksPooled) GTEST_SKIP() << "each block is a plain allocation under the address sanitizer";
  constexpr size_t kSize = 48;
  constexpr int kCount = 100;
  // A thread takes blocks and gives them back, then ends: the next thread
  // that runs short gets those blocks instead of new memory.
  std::vector<void*> first;
  std::thread([&] {
    first = Take(kSize, kCount);
    Give(first, kSize);
  }).join();
  std::vector<void*> second;
  std::thread([&] {
    second = Take(kSize, kCount);
    Give(second, kSize);
  }).join();
  EXPECT_EQ(std::set<void*>(second.begin(), second.end()), std::set<void*>(first.begin(), first.end()));

  // Blocks taken here and given back on another thread serve that thread.
  std::vector<void*> here = Take(kSize, kCount);
  std::vector<void*> there;
  std::thread([&] {
    Give(here, kSize);
    there = Take(kSize, kCount);
    Give(there, kSize);
  }).join();
  EXPECT_EQ(std::set<void*>(there.begin(), there.end()), std::set<void*>(here.begin(), here.end()));
}

}  // namespace
}  // namespace koyo::platform
