#include "koyo/object/IntBlock.h"

#include <atomic>
#include <cstddef>
#include <limits>
#include <new>

#include "koyo/object/CPDFInt.h"

namespace koyo {

namespace {

// The head of a block: how many of its integers are still alive.
struct BlockHead {
  explicit BlockHead(int32_t count) : live(count) {}
  std::atomic<int32_t> live;
};

// An integer placed in a block. Deleting it (through any base) destroys it in
// place; the last one alive frees the block.
class BlockInt final : public CPDFInt {
public:
  BlockInt(int32_t value, BlockHead* head) : CPDFInt(value), head_(head) {}
  BlockInt(const BlockInt&) = delete;
  BlockInt& operator=(const BlockInt&) = delete;
  ~BlockInt() override = default;

  void operator delete(BlockInt* p, std::destroying_delete_t) {
    BlockHead* head = p->head_;
    p->~BlockInt();
    if (head->live.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      head->~BlockHead();
      ::operator delete(head);
    }
  }

private:
  BlockHead* head_;
};

// Where the integers start, after the head.
constexpr size_t kFirstSlot = (sizeof(BlockHead) + alignof(BlockInt) - 1) / alignof(BlockInt) * alignof(BlockInt);

}  // namespace

bool AppendInts(CPDFArray& array, std::span<const int32_t> values) {
  if (values.empty()) return true;
  const int32_t count = array.Count();
  if (values.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() - count)) return false;
  const auto n = static_cast<int32_t>(values.size());
  if (!array.Reserve(count + n)) return false;
#if defined(__SANITIZE_ADDRESS__)
  // One allocation each, so that the sanitizer sees every integer's lifetime.
  for (int32_t value : values) {
    auto* number = new (std::nothrow) CPDFInt(value);
    if (!number) return false;
    array.Push_Back(static_cast<CPDFAtom*>(number));
  }
#else
  void* memory = ::operator new(kFirstSlot + values.size() * sizeof(BlockInt), std::nothrow);
  if (!memory) return false;
  auto* head = new (memory) BlockHead(n);
  auto* slots = static_cast<unsigned char*>(memory) + kFirstSlot;
  for (size_t i = 0; i < values.size(); ++i) {
    CPDFAtom* number = new (slots + i * sizeof(BlockInt)) BlockInt(values[i], head);
    // Cannot fail: the room was reserved above.
    array.Push_Back(number);
  }
#endif
  return true;
}

}  // namespace koyo
