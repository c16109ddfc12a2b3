/*
 * Implements the atom's small-block allocation and kind names. Throwing new turns a missing block
 * into std::bad_alloc, nothrow new returns null instead, and sized delete returns the block with
 * its size.
 */
#include "koyo/object/CPDFAtom.h"

#include "koyo/platform/SmallBlocks.h"

namespace koyo {

CPDFAtom::~CPDFAtom() = default;

void* CPDFAtom::operator new(size_t size) {
  void* block = platform::TakeSmallBlock(size);
  if (!block) throw std::bad_alloc();
  return block;
}

void* CPDFAtom::operator new(size_t size, const std::nothrow_t&) noexcept { return platform::TakeSmallBlock(size); }

void CPDFAtom::operator delete(void* block, size_t size) noexcept { platform::GiveSmallBlock(block, size); }

const char* CPDFAtom::GetKindName() const {
  switch (kind_) {
    case kKindReference: return "Indirect Reference";
    case kKindObject: return "Object";
    // kKindNone and any other kind give an empty string.
    default: return "";
  }
}

}  // namespace koyo
