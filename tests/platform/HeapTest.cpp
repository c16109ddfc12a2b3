#include "koyo/platform/Heap.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace koyo::platform {
namespace {

// Whether the kernel backs a range on request (Linux 5.14 and later).
bool KernelPopulates() {
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  void* p = ::mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return false;
  const bool ok = ::madvise(p, page, MADV_POPULATE_WRITE) == 0;
  ::munmap(p, page);
  return ok;
}

// The whole pages inside [p, p + size): how many, and how many are backed.
std::pair<size_t, size_t> BackedPages(const char* p, size_t size) {
  const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  const uintptr_t from = (reinterpret_cast<uintptr_t>(p) + page - 1) & ~(page - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(p) + size) & ~(page - 1);
  if (to <= from) return {0, 0};
  std::vector<unsigned char> state((to - from) / page);
  if (::mincore(reinterpret_cast<void*>(from), to - from, state.data()) != 0) return {state.size(), 0};
  size_t backed = 0;
  for (unsigned char s : state) backed += s & 1;
  return {state.size(), backed};
}

// The blocks taken after the heap was prepared lie in pages that are backed
// before anything writes to them, and neither taking nor freeing them moves
// the end of the heap: the prepared space was left free, not given back.
TEST(PlatformHeap, PreparedPagesServeTheNextBlocksWithoutGrowingTheHeap) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the heap is prepared only with the C library's own allocator";
#endif
  if (!KernelPopulates()) GTEST_SKIP() << "the kernel does not back ranges on request";
  constexpr size_t kBytes = 512 * 1024;
  constexpr size_t kBlock = 64 * 1024;
  ASSERT_TRUE(PrepareHeap(kBytes));
  char* const end = static_cast<char*>(::sbrk(0));
  std::vector<char*> blocks;
  for (int i = 0; i < 6; ++i) blocks.push_back(static_cast<char*>(std::malloc(kBlock)));
  for (char* block : blocks) {
    ASSERT_NE(block, nullptr);
    EXPECT_LT(block, end);
    const auto [pages, backed] = BackedPages(block, kBlock);
    EXPECT_GT(pages, 0u);
    EXPECT_EQ(backed, pages) << static_cast<void*>(block);
  }
  EXPECT_EQ(static_cast<char*>(::sbrk(0)), end);
  for (char* block : blocks) std::free(block);
  EXPECT_EQ(static_cast<char*>(::sbrk(0)), end);
  EXPECT_FALSE(PrepareHeap(kBytes));  // once a process
  EXPECT_EQ(static_cast<char*>(::sbrk(0)), end);
}

}  // namespace
}  // namespace koyo::platform
