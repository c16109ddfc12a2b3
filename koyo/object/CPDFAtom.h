// Root of every PDF value: either an indirect reference (kind 1) or a direct
// object (kind 2). Values are destroyed through this base.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>

namespace koyo {

class CPDFAtom {
public:
  enum : int32_t { kKindNone = 0, kKindReference = 1, kKindObject = 2 };

  virtual ~CPDFAtom() = 0;

  int32_t GetKind() const { return kind_; }
  // "Indirect Reference" or "Object".
  const char* GetKindName() const;
  bool IsReference() const { return kind_ == kKindReference; }
  bool IsObject() const { return kind_ == kKindObject; }

  // Values are small and many: they live in the small block lists
  // (koyo/platform/SmallBlocks.h). A value deleted through any base gives
  // back the block of its own class's size.
  static void* operator new(size_t size);
  static void* operator new(size_t size, const std::nothrow_t&) noexcept;
  static void* operator new(size_t, void* place) noexcept { return place; }
  static void operator delete(void* block, size_t size) noexcept;
  static void operator delete(void*, void*) noexcept {}

protected:
  CPDFAtom() = default;
  explicit CPDFAtom(int32_t kind) : kind_(kind) {}
  CPDFAtom(const CPDFAtom&) = default;
  CPDFAtom& operator=(const CPDFAtom&) = default;

private:
  int32_t kind_ = kKindNone;
};

}  // namespace koyo
