// A table of values by object number (0..INT32_MAX), walked in ascending
// number. The numbers are split into three levels of blocks that are allocated
// when a value first lands in them: a dense run of numbers costs about one
// value each and a lookup is three array steps, while a few huge, scattered
// numbers cost a few small blocks and nothing for the gaps. The upper two
// levels grow only as far as the numbers stored, so a small file's table is a
// leaf of 256 values and two short lists, not 32 KB of blocks zeroed page by
// page.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace koyo {

template <class T>
class ObjectSlots {
  // Number bits: 11 for the top level, 12 for the middle, 8 for the leaf.
  static constexpr int kLeafBits = 8;
  static constexpr int kMiddleBits = 12;
  static constexpr int32_t kLeafSize = 1 << kLeafBits;
  static constexpr int32_t kMiddleSize = 1 << kMiddleBits;
  static constexpr int32_t kLeafMask = kLeafSize - 1;
  static constexpr int32_t kMiddleMask = kMiddleSize - 1;

  struct Leaf {
    std::array<std::optional<T>, kLeafSize> values;
    int32_t used = 0;  // values present
  };
  struct Middle {
    std::vector<std::unique_ptr<Leaf>> leaves;  // up to kMiddleSize, grown as needed
    int32_t used = 0;                           // leaves present
  };

public:
  // An entry as the walk gives it: the number and the value.
  using Entry = std::pair<const int32_t, const T&>;

  // Walks the values in ascending number.
  class const_iterator {
  public:
    const_iterator() = default;
    Entry operator*() const { return Entry(number_, *Value()); }
    // Points at a copy of the entry held by the iterator.
    const Entry* operator->() const {
      entry_.reset();
      entry_.emplace(number_, *Value());
      return &*entry_;
    }
    const_iterator& operator++() {
      number_ = owner_->NextFrom(static_cast<int64_t>(number_) + 1);
      return *this;
    }
    bool operator==(const const_iterator& other) const { return number_ == other.number_; }
    bool operator!=(const const_iterator& other) const { return number_ != other.number_; }

  private:
    friend class ObjectSlots;
    const_iterator(const ObjectSlots* owner, int32_t number) : owner_(owner), number_(number) {}
    const T* Value() const { return owner_->Find(number_); }

    const ObjectSlots* owner_ = nullptr;
    int32_t number_ = -1;  // -1: the end
    mutable std::optional<Entry> entry_;
  };

  ObjectSlots() = default;
  ObjectSlots(const ObjectSlots&) = delete;
  ObjectSlots& operator=(const ObjectSlots&) = delete;
  ObjectSlots(ObjectSlots&&) noexcept = default;
  ObjectSlots& operator=(ObjectSlots&&) noexcept = default;

  // The value under number, or null (also for a negative number).
  T* Find(int32_t number) {
    if (number < 0) return nullptr;
    const size_t top = static_cast<size_t>(number) >> (kLeafBits + kMiddleBits);
    if (top >= top_.size() || !top_[top]) return nullptr;
    const std::vector<std::unique_ptr<Leaf>>& leaves = top_[top]->leaves;
    const size_t index = static_cast<size_t>((number >> kLeafBits) & kMiddleMask);
    Leaf* leaf = index < leaves.size() ? leaves[index].get() : nullptr;
    if (!leaf) return nullptr;
    std::optional<T>& value = leaf->values[number & kLeafMask];
    return value ? &*value : nullptr;
  }
  const T* Find(int32_t number) const { return const_cast<ObjectSlots*>(this)->Find(number); }

  // The value under number, made (value-initialized) when there is none.
  // number must not be negative.
  T& operator[](int32_t number) {
    if (T* found = Find(number)) return *found;
    const size_t top = static_cast<size_t>(number) >> (kLeafBits + kMiddleBits);
    if (top >= top_.size()) top_.resize(top + 1);
    std::unique_ptr<Middle>& middle = top_[top];
    if (!middle) middle = std::make_unique<Middle>();
    const size_t index = static_cast<size_t>((number >> kLeafBits) & kMiddleMask);
    if (index >= middle->leaves.size()) middle->leaves.resize(index + 1);
    std::unique_ptr<Leaf>& leaf = middle->leaves[index];
    if (!leaf) {
      leaf.reset(new Leaf);
      ++middle->used;
    }
    std::optional<T>& value = leaf->values[number & kLeafMask];
    value.emplace();
    ++leaf->used;
    ++size_;
    return *value;
  }

  // Destroys the value under number; false when there is none. The block
  // stays: objects are often unloaded and read again.
  bool Erase(int32_t number) {
    if (!Find(number)) return false;
    const size_t top = static_cast<size_t>(number) >> (kLeafBits + kMiddleBits);
    Leaf& leaf = *top_[top]->leaves[(number >> kLeafBits) & kMiddleMask];
    leaf.values[number & kLeafMask].reset();
    --leaf.used;
    --size_;
    return true;
  }

  // Destroys every value under a number above last, and gives back the
  // blocks left empty.
  void EraseAbove(int32_t last) {
    for (int32_t n = NextFrom(static_cast<int64_t>(last) + 1); n >= 0;) {
      const int32_t next = NextFrom(static_cast<int64_t>(n) + 1);
      Erase(n);
      n = next;
    }
    for (auto& middle : top_) {
      if (!middle) continue;
      for (auto& leaf : middle->leaves) {
        if (leaf && leaf->used == 0) {
          leaf.reset();
          --middle->used;
        }
      }
      if (middle->used == 0) middle.reset();
    }
    while (!top_.empty() && !top_.back()) top_.pop_back();
  }

  void Clear() {
    top_.clear();
    size_ = 0;
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const_iterator begin() const { return const_iterator(this, NextFrom(0)); }
  const_iterator end() const { return const_iterator(this, -1); }

private:
  // The lowest number at or above from that holds a value, or -1.
  int32_t NextFrom(int64_t from) const {
    if (from < 0) from = 0;
    const size_t topCount = top_.size();
    for (size_t top = static_cast<size_t>(from) >> (kLeafBits + kMiddleBits); top < topCount; ++top) {
      const int64_t topBase = static_cast<int64_t>(top) << (kLeafBits + kMiddleBits);
      if (from < topBase) from = topBase;
      const Middle* middle = top_[top].get();
      if (!middle) continue;
      const auto leafCount = static_cast<int32_t>(middle->leaves.size());
      for (int32_t l = static_cast<int32_t>((from >> kLeafBits) & kMiddleMask); l < leafCount; ++l) {
        const int64_t leafBase = topBase + (static_cast<int64_t>(l) << kLeafBits);
        if (from < leafBase) from = leafBase;
        const Leaf* leaf = middle->leaves[static_cast<size_t>(l)].get();
        if (!leaf || leaf->used == 0) continue;
        for (int32_t i = static_cast<int32_t>(from & kLeafMask); i < kLeafSize; ++i) {
          if (leaf->values[static_cast<size_t>(i)]) return static_cast<int32_t>(leafBase + i);
        }
      }
    }
    return -1;
  }

  std::vector<std::unique_ptr<Middle>> top_;
  size_t size_ = 0;
};

}  // namespace koyo
