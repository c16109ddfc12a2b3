#include "koyo/platform/Heap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14
#endif

namespace koyo::platform {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif
#else
constexpr bool kOwnAllocator = false;
#endif

}  // namespace

bool PrepareHeap(size_t bytes) {
#if defined(__GLIBC__)
  static bool prepared = false;
  if (prepared || kOwnAllocator) return false;
  prepared = true;
  // Blocks below the size the allocator maps on their own come from the
  // heap's top, which grows as they are taken. A small block taken after them
  // stays allocated for good: without it the blocks, once freed, would join
  // the top again and the allocator would give the pages back at once.
  constexpr size_t kBlock = 60 * 1024;
  constexpr int kMaxBlocks = 64;
  void* blocks[kMaxBlocks];
  int count = 0;
  char* lowest = nullptr;
  while (count < kMaxBlocks) {
    char* block = static_cast<char*>(std::malloc(kBlock));
    if (!block) break;
    blocks[count++] = block;
    if (!lowest || block < lowest) lowest = block;
    if (static_cast<size_t>(static_cast<char*>(::sbrk(0)) - lowest) >= bytes) break;
  }
  static void* fence = nullptr;  // kept for the life of the process
  fence = std::malloc(2000);
  char* end = static_cast<char*>(::sbrk(0));
  // Only when every block lies in the heap below the break (not in pages
  // mapped on their own).
  bool inHeap = lowest && static_cast<char*>(fence) > lowest && static_cast<char*>(fence) < end;
  for (int i = 0; i < count && inHeap; ++i) {
    inHeap = static_cast<char*>(blocks[i]) >= lowest && static_cast<char*>(blocks[i]) + kBlock <= end;
  }
  bool populated = false;
  if (inHeap) {
    const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const uintptr_t from = (reinterpret_cast<uintptr_t>(lowest) + page - 1) & ~(page - 1);
    const uintptr_t to = reinterpret_cast<uintptr_t>(end);
    populated = from < to && ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE) == 0;
  }
  for (int i = count - 1; i >= 0; --i) std::free(blocks[i]);
  return populated;
#else
  (void)bytes;
  return false;
#endif
}

}  // namespace koyo::platform
