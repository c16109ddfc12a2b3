/*
 * Writes, compares and shares the W arrays of proportional CID fonts. The advances come from the
 * font services' cache, split by CIDWidthCache::Groups. ForEachGroup walks both
 * AppendProportionalW, which builds the array, and HoldsProportionalW, which checks one built
 * earlier, so the two keep the same layout. SharedProportionalW keeps one indirect array per
 * cached advance vector in the document's SharedFontObjects map, keyed by the vector's address,
 * and rebuilds it when the held array no longer matches. IsSharedFontObject lets callers avoid
 * rewriting such an array.
 */
#include "koyo/font/ProportionalWidths.h"

#include <memory>
#include <vector>

#include "koyo/font/CIDWidthCache.h"
#include "koyo/font/FontCall.h"
#include "koyo/object/CPDFInt.h"
#include "koyo/object/IntBlock.h"

namespace koyo {

namespace {

constexpr const char* kModule = "CPDFType2CIDFont";
constexpr const char* kMethod = "CreateWidths";

// Calls single(first, width) for each group of one code and run(first, widths)
// for each longer one, in the order W lists them; false as soon as one does.
template <class Single, class Run>
bool ForEachGroup(std::span<const int32_t> advances, Single single, Run run) {
  for (const CIDWidthCache::Group& group : CIDWidthCache::Groups()) {
    // Example: a group with low 10 and high 12 consumes 3 advances.
    const auto size = static_cast<size_t>(group.high - group.low + 1);
    // Too few advances for the groups fails, as do leftover advances at the end.
    if (advances.size() < size) return false;
    std::span<const int32_t> widths = advances.first(size);
    advances = advances.subspan(size);
    if (!(size == 1 ? single(group.firstCID, widths[0]) : run(group.firstCID, widths))) return false;
  }
  return advances.empty();
}

bool IsInt(const CPDFAtom* atom, int32_t value) {
  if (!atom || !atom->IsObject()) return false;
  const auto* object = static_cast<const CPDFObject*>(atom);
  return object->IsType(CPDFObject::kInt) && static_cast<const CPDFInt*>(object)->GetInt() == value;
}

}  // namespace

void AppendProportionalW(ObjectTable* doc, CPDFArray& w, std::span<const int32_t> advances) {
  auto append = [&](int32_t value) { AppendTo(doc, w, new CPDFInt(value), kModule, kMethod); };
  // Room for every element at once: W would otherwise grow ten at a time.
  w.Reserve(w.Count() + 3 * static_cast<int32_t>(CIDWidthCache::Groups().size()));
  bool complete = ForEachGroup(
      advances,
      [&](int32_t first, int32_t width) {
        // A single code is written as a range of one: CID 5 of width 500 becomes 5 5 500.
        append(first);
        append(first);
        append(width);
        return true;
      },
      [&](int32_t first, std::span<const int32_t> widths) {
        append(first);
        // The block is appended before it is filled, so a failed fill leaves a partial block in w
        // and raises below.
        auto* block = new CPDFArray;
        AppendTo(doc, w, block, kModule, kMethod);
        return AppendInts(*block, widths);
      });
  if (!complete) ThrowPDF(kModule, kMethod, CPDFException::kInternal, "");
}

bool HoldsProportionalW(const CPDFArray& w, std::span<const int32_t> advances) {
  int32_t at = 0;
  auto next = [&] { return w.GetAt(at++); };
  bool same = ForEachGroup(
      advances,
      [&](int32_t first, int32_t width) { return IsInt(next(), first) && IsInt(next(), first) && IsInt(next(), width); },
      [&](int32_t first, std::span<const int32_t> widths) {
        if (!IsInt(next(), first)) return false;
        const CPDFAtom* atom = next();
        if (!atom || !atom->IsObject() || !static_cast<const CPDFObject*>(atom)->IsType(CPDFObject::kArray)) {
          return false;
        }
        const auto& block = static_cast<const CPDFArray&>(*static_cast<const CPDFObject*>(atom));
        if (block.Count() != static_cast<int32_t>(widths.size())) return false;
        for (size_t i = 0; i < widths.size(); ++i) {
          if (!IsInt(block.GetAt(static_cast<int32_t>(i)), widths[i])) return false;
        }
        return true;
      });
  // Matching every group is not enough: w must end exactly where the groups end.
  return same && at == w.Count();
}

CPDFObjRef SharedProportionalW(ObjectTable& doc, const std::vector<int32_t>& advances) {
  auto* shared = doc.SharedFontObjects();
  if (!shared) ThrowPDF(kModule, kMethod, CPDFException::kInternal, "");
  // The key is the address of the services' advance vector, which the services keep for their
  // lifetime.
  if (auto it = shared->find(&advances); it != shared->end()) {
    // Whatever the document did with it since, it is shared again only as
    // it was made.
    CPDFObject* held = doc.LoadObj(it->second);
    // The array must still load, be an array, and match element for element before it is reused.
    if (held && held->IsType(CPDFObject::kArray) && HoldsProportionalW(*static_cast<CPDFArray*>(held), advances)) {
      return it->second;
    }
    // A failed load may have left an error. It is cleared, and the stale entry makes way for a new
    // array.
    doc.ClearError();
    shared->erase(it);
  }
  auto w = std::make_unique<CPDFArray>();
  AppendProportionalW(&doc, *w, advances);
  CPDFObjRef ref;
  if (!doc.RegistObj(w.get(), nullptr, &ref)) ThrowPDF(kModule, kMethod, CPDFException::kInternal, "CPDFDoc::RegistObj()");
  // Ownership is released only after registration succeeds. If registration is refused, the
  // unique_ptr deletes the array.
  w.release();
  shared->emplace(&advances, ref);
  return ref;
}

bool IsSharedFontObject(ObjectTable* doc, const CPDFObjRef& ref) {
  auto* shared = doc && ref.IsValid() ? doc->SharedFontObjects() : nullptr;
  if (!shared) return false;
  // A linear search over the map's values, because the map is keyed by advance vectors rather than
  // references.
  for (const auto& [key, held] : *shared) {
    if (held == ref) return true;
  }
  return false;
}

}  // namespace koyo
