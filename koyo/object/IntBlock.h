// Integers made by the hundred for one array (the widths of a font), held by
// one allocation. Each is still a CPDFInt of its own that the array owns and
// may destroy, replace or give away as usual; the allocation is freed with the
// last of them.
#pragma once
#include <cstdint>
#include <span>

#include "koyo/object/CPDFArray.h"

namespace koyo {

// Appends a CPDFInt of each value to array, in order. False when memory runs
// out (the array as TempArray::Reserve leaves it).
bool AppendInts(CPDFArray& array, std::span<const int32_t> values);

}  // namespace koyo
