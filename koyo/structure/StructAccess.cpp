/*
 * Walks a dictionary's Parent chain for an inherited entry, and stores a freshly allocated copy of
 * a name under a key.
 */
#include "koyo/structure/StructAccess.h"

#include <algorithm>
#include <new>
#include <vector>

namespace koyo {

CPDFObject* FindInParents(ObjectTable* doc, const CPDFDict& start, const char* key, CPDFObjRef* ref,
                          int32_t maxDepth) {
  if (ref) ref->Reset();
  // start counts as seen, so a Parent link back to it ends the walk; maxDepth bounds how many
  // parents are checked, e.g. maxDepth 2 checks at most two.
  std::vector<const CPDFDict*> seen{&start};
  auto* node = dynamic_cast<CPDFDict*>(start.GetValue(doc, "Parent"));
  while (node && static_cast<int32_t>(seen.size()) <= maxDepth) {
    if (std::find(seen.begin(), seen.end(), node) != seen.end()) break;  // the chain loops
    if (CPDFObject* value = node->GetValue(doc, key, ref)) return value;
    seen.push_back(node);
    node = dynamic_cast<CPDFDict*>(node->GetValue(doc, "Parent"));
  }
  // ref is left reset whenever nothing is found.
  if (ref) ref->Reset();
  return nullptr;
}

bool StoreName(CPDFDict& dict, const char* key, const CPDFName& name) {
  auto* copy = new (std::nothrow) CPDFName(name);
  if (!copy) return false;
  return dict.Insert(key, copy);
}

}  // namespace koyo
