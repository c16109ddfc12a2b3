// Making the heap's first pages ready in one step.
#pragma once
#include <cstddef>

namespace koyo::platform {

// Grows the heap by about `bytes` and has the system back the new pages at
// once, in one call, instead of one page fault at each page's first use (a
// fault costs several microseconds on a virtual machine, and the repair of a
// small file touches some 140 fresh heap pages). The space is left free for
// the allocations that follow. Only the first call of a process does
// anything; nothing happens where the C library's heap cannot be grown and
// populated this way (another C library, the sanitizers' allocator, a kernel
// before 5.14). Behaviour is the same either way, only the cost of the first
// allocations changes. True when this call made the pages ready.
bool PrepareHeap(size_t bytes);

}  // namespace koyo::platform
