// The W array of a proportional CID font made from an installed face: the
// face's advances (CIDWidthCache) in one block of integers per group. All the
// fonts a document gets from one face can share one such array, written once
// as an indirect object of its own.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "koyo/object/CPDFArray.h"
#include "koyo/object/CPDFObjRef.h"
#include "koyo/object/ObjectTable.h"

namespace koyo {

// Appends the groups of advances (CIDWidthCache::Get's order) to w; a refused
// append raises an internal failure of CPDFType2CIDFont::CreateWidths.
void AppendProportionalW(ObjectTable* doc, CPDFArray& w, std::span<const int32_t> advances);

// w holds exactly what AppendProportionalW appends for advances.
bool HoldsProportionalW(const CPDFArray& w, std::span<const int32_t> advances);

// The reference to doc's shared W array of advances: the one made by an
// earlier call while doc still holds it unchanged under that reference, else
// a new indirect object (raises as AppendProportionalW, or when doc refuses
// it). doc must keep shared objects (ObjectTable::SharedFontObjects).
CPDFObjRef SharedProportionalW(ObjectTable& doc, const std::vector<int32_t>& advances);

// ref is one of the objects doc's fonts share (false for an invalid ref or a
// document that keeps none).
bool IsSharedFontObject(ObjectTable* doc, const CPDFObjRef& ref);

}  // namespace koyo
