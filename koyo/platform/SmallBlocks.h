// Blocks for the small objects a document holds by the thousand (its values
// and dictionary entries): taken and given back in a few instructions instead
// of a general allocation each.
#pragma once
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define KOYO_PLAIN_SMALL_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KOYO_PLAIN_SMALL_BLOCKS 1
#endif
#endif

namespace koyo::platform {

// Whether small blocks come from the lists below (not under the address
// sanitizer, where each is a plain allocation).
#if defined(KOYO_PLAIN_SMALL_BLOCKS)
constexpr bool kSmallBlocksPooled = false;
#else
constexpr bool kSmallBlocksPooled = true;
#endif

// Blocks up to this size come from the lists below; larger ones are plain
// allocations.
constexpr size_t kMaxSmallBlock = 256;

// A block of size bytes (aligned as operator new aligns), or null when memory
// runs out. Each thread keeps one free list per 16 bytes of size and carves
// new blocks from 64 KB chunks, which are never returned to the system but
// reused: a block may be given back on any thread (it joins that thread's
// lists), and the lists and chunk of a thread that ends pass to the next
// thread that runs short. Under the address sanitizer every block is a plain
// allocation, so that it sees each lifetime.
void* TakeSmallBlock(size_t size) noexcept;
// Gives back a block TakeSmallBlock made with the same size (null is ignored).
void GiveSmallBlock(void* block, size_t size) noexcept;

}  // namespace koyo::platform
