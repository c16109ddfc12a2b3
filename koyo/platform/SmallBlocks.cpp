#include "koyo/platform/SmallBlocks.h"

#include <cstdint>
#include <mutex>
#include <new>

namespace koyo::platform {

#if defined(KOYO_PLAIN_SMALL_BLOCKS)

void* TakeSmallBlock(size_t size) noexcept { return ::operator new(size, std::nothrow); }
void GiveSmallBlock(void* block, size_t) noexcept { ::operator delete(block); }

#else

namespace {

constexpr size_t kGrain = 16;
constexpr size_t kClasses = kMaxSmallBlock / kGrain;
constexpr size_t kChunkBytes = 64 * 1024;
static_assert(kGrain >= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

struct FreeBlock {
  FreeBlock* next;
};

// One thread's lists and the chunk it carves from. Trivially destructible,
// so that a block given back while the program ends still finds it.
struct Pool {
  FreeBlock* lists[kClasses];
  char* at;
  char* end;
  bool closed;
};

// The class of a block of size bytes (0 bytes take the smallest).
constexpr size_t ClassOf(size_t size) { return size ? (size - 1) / kGrain : 0; }

thread_local Pool mine{};

// The lists and unused chunk space of threads that have ended, guarded by
// leftLock.
std::mutex leftLock;
Pool left{};

void Push(Pool& pool, size_t cls, void* block) {
  auto* free = static_cast<FreeBlock*>(block);
  free->next = pool.lists[cls];
  pool.lists[cls] = free;
}

// Moves everything from into to (to's chunk space, if any, is given up as
// blocks of the largest class that fits).
void Merge(Pool& to, Pool& from) {
  for (size_t cls = 0; cls < kClasses; ++cls) {
    while (FreeBlock* free = from.lists[cls]) {
      from.lists[cls] = free->next;
      Push(to, cls, free);
    }
  }
  if (from.at == from.end) return;
  for (size_t cls = kClasses; cls-- > 0 && to.at != to.end;) {
    for (size_t size = (cls + 1) * kGrain; static_cast<size_t>(to.end - to.at) >= size; to.at += size) {
      Push(to, cls, to.at);
    }
  }
  to.at = from.at;
  to.end = from.end;
  from.at = from.end = nullptr;
}

// Hands the thread's pool to the threads after it when the thread ends.
struct Handover {
  ~Handover() {
    std::lock_guard<std::mutex> hold(leftLock);
    Merge(left, mine);
    mine.closed = true;
  }
};

// Refills pool for a block of class cls: from the ended threads' leftovers,
// else a new chunk. False when memory runs out.
bool Refill(Pool& pool, size_t cls) {
  static thread_local Handover handover;
  (void)handover;
  {
    std::lock_guard<std::mutex> hold(leftLock);
    Merge(pool, left);
  }
  const size_t size = (cls + 1) * kGrain;
  if (pool.lists[cls] || static_cast<size_t>(pool.end - pool.at) >= size) return true;
  auto* chunk = static_cast<char*>(::operator new(kChunkBytes, std::nothrow));
  if (!chunk) return false;
  Pool fresh{};
  fresh.at = chunk;
  fresh.end = chunk + kChunkBytes;
  Merge(pool, fresh);
  return true;
}

// A block of class cls from pool: its list, else its chunk; when both are
// empty, refilled (mayRefill) or a plain allocation. Null when memory runs out.
void* TakeFrom(Pool& pool, size_t cls, bool mayRefill) {
  const size_t size = (cls + 1) * kGrain;
  if (!pool.lists[cls] && static_cast<size_t>(pool.end - pool.at) < size) {
    if (!mayRefill) return ::operator new(size, std::nothrow);
    if (!Refill(pool, cls)) return nullptr;
  }
  if (FreeBlock* free = pool.lists[cls]) {
    pool.lists[cls] = free->next;
    return free;
  }
  void* block = pool.at;
  pool.at += size;
  return block;
}

}  // namespace

void* TakeSmallBlock(size_t size) noexcept {
  if (size > kMaxSmallBlock) return ::operator new(size, std::nothrow);
  Pool& pool = mine;
  if (pool.closed) {
    // The thread is ending: its blocks now come from the shared leftovers.
    std::lock_guard<std::mutex> hold(leftLock);
    return TakeFrom(left, ClassOf(size), false);
  }
  return TakeFrom(pool, ClassOf(size), true);
}

void GiveSmallBlock(void* block, size_t size) noexcept {
  if (!block) return;
  if (size > kMaxSmallBlock) {
    ::operator delete(block);
    return;
  }
  Pool& pool = mine;
  if (pool.closed) {
    std::lock_guard<std::mutex> hold(leftLock);
    Push(left, ClassOf(size), block);
    return;
  }
  Push(pool, ClassOf(size), block);
}

#endif

}  // namespace koyo::platform
