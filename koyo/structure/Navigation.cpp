#include "koyo/structure/Navigation.h"

#include <set>
#include <string_view>
#include <utility>

#include "koyo/structure/Actions.h"
#include "koyo/structure/Annotations.h"
#include "koyo/structure/CPDFInfoDict.h"
#include "koyo/structure/CPDFPage.h"

namespace koyo {

namespace {
constexpr int32_t kNumber = CPDFObject::kNumber;
constexpr int32_t kDict = CPDFObject::kDict;
constexpr int32_t kArray = CPDFObject::kArray;
constexpr int32_t kString = CPDFObject::kString;

// The object numbers met on one walk; a number met twice is a loop.
class Visited {
public:
  void Add(const CPDFObjRef& ref) {
    if (ref.IsValid() && !seen_.insert({ref.GetObjNum(), ref.GetGenNum()}).second) FailStruct();
  }
  bool Has(const CPDFObjRef& ref) const {
    return ref.IsValid() && seen_.count({ref.GetObjNum(), ref.GetGenNum()}) != 0;
  }

private:
  std::set<std::pair<int32_t, int32_t>> seen_;
};

bool ElementIs(ObjectTable* doc, const CPDFArray& array, int32_t index, int32_t mask) {
  CPDFObject* element = index < array.Count() ? array.GetObj(doc, index) : nullptr;
  return element && element->IsType(mask);
}
}  // namespace

bool CPDFDestination::Verify(ObjectTable* doc, CPDFObject* value) {
  auto* array = dynamic_cast<CPDFArray*>(value);
  if (!array) return false;
  auto* view = dynamic_cast<CPDFName*>(array->Count() > 1 ? array->GetObj(doc, 1) : nullptr);
  if (!view) return false;
  const std::string_view name = view->c_str();
  auto numbers = [&](int32_t from, int32_t to, int32_t mask) {
    for (int32_t i = from; i <= to; ++i) {
      if (!ElementIs(doc, *array, i, mask)) return false;
    }
    return true;
  };
  if (name == "XYZ") return numbers(2, 4, kNumber | CPDFObject::kNull);
  if (name == "FitH" || name == "FitV" || name == "FitBH" || name == "FitBV") return numbers(2, 2, kNumber);
  if (name == "FitR") return numbers(2, 5, kNumber);
  return true;
}

namespace {
constexpr CheckRule kNamedDestChecks[] = {{"D", kArray}};
constexpr EntryRule kNamedDestRealize[] = {{"D", kArray, MakeAs<CPDFDestination>}};

// A structure made from value (which it adopted) that fails afterwards: value
// takes its contents back before it goes, as a failed Realize gives them
// back, so that nothing read is lost and a later try reads what this one read.
void GiveBack(ObjectTable* doc, CPDFObject* value, CPDFObject* made) noexcept {
  try {
    value->Adopt(doc, made);
  } catch (...) {
    // What cannot be given back goes with made.
  }
  delete made;
}

// The chain of outline items that starts at value: each item realized (its
// children with it), then its Next, in order. Bounded; a loop fails. A Next
// that reads as nothing (a free or missing object, or one that cannot be
// read) ends the chain, as readers end it: a damaged outline does not make
// the catalog, and with it the document, unreadable.
CPDFObject* OutlineChainEntry(ObjectTable* doc, CPDFObject* value) {
  CPDFObject* first = MakeAs<CPDFOutlineItem>(doc, value);
  if (!first) return nullptr;
  try {
    Visited visited;
    auto* item = static_cast<CPDFOutlineItem*>(first);
    for (int32_t n = 1;; ++n) {
      if (n > kMaxOutlineItems) FailStruct();
      CPDFObjRef ref;
      CPDFObject* next = item->GetValue(doc, "Next", &ref);
      if (!next) break;
      // Back to the first item (not stored yet) or to one walked already.
      if (next == value || next == first || visited.Has(ref)) FailStruct();
      visited.Add(ref);
      CPDFObject* made = detail::MakeFor(doc, next, kDict, MakeAs<CPDFOutlineItem>);
      if (!made) break;
      if (!item->SetValue(doc, "Next", made, ref.IsValid(), &ref)) FailStruct();
      item = static_cast<CPDFOutlineItem*>(made);
    }
  } catch (...) {
    GiveBack(doc, value, first);
    throw;
  }
  return first;
}

// A First that cannot be read gives no children, as a Next that cannot be
// read ends the chain.
constexpr EntryRule kOutlinesRealize[] = {{"Count", kNumber, MakeInt},
                                          {"First", kDict | kUnreadableIsAbsent, OutlineChainEntry}};
constexpr CheckRule kOutlineItemChecks[] = {{"Title", kString}, {"Parent", kDict}};
constexpr EntryRule kOutlineItemRealize[] = {{"Title", kString, MakeText},
                                             {"Dest", kArray, MakeAs<CPDFDestination>},
                                             {"A", kDict, ActionEntry},
                                             {"First", kDict | kUnreadableIsAbsent, OutlineChainEntry},
                                             {"Count", kNumber, MakeInt}};

// The bead ring of a thread: F, then along N until N comes back to F.
// N absent or dead, or a ring that loops without coming back to F, fails.
void RealizeBeadRing(ObjectTable* doc, CPDFDict& thread) {
  CPDFObjRef firstRef;
  CPDFObject* first = thread.GetValue(doc, "F", &firstRef);
  if (!first) FailStruct();
  if (CPDFObject* made = detail::MakeFor(doc, first, kDict, MakeAs<CPDFBead>)) {
    if (!thread.SetValue(doc, "F", made, firstRef.IsValid(), &firstRef)) FailStruct();
    first = made;
  }
  auto* bead = dynamic_cast<CPDFDict*>(first);
  Visited visited;
  visited.Add(firstRef);
  for (int32_t n = 1; bead; ++n) {
    if (n > kMaxBeads) FailStruct();
    CPDFObjRef ref;
    CPDFObject* next = bead->GetValue(doc, "N", &ref);
    if (!next) FailStruct();
    if (next == first || (ref.IsValid() && ref == firstRef)) break;  // the ring is closed
    visited.Add(ref);  // a ring that comes back elsewhere fails here
    if (CPDFObject* made = detail::MakeFor(doc, next, kDict, MakeAs<CPDFBead>)) {
      if (!bead->SetValue(doc, "N", made, ref.IsValid(), &ref)) FailStruct();
      next = made;
    }
    bead = dynamic_cast<CPDFDict*>(next);
  }
  RealizeEntry(doc, thread, "I", kDict, MakeAs<CPDFInfoDict>);
}

constexpr CheckRule kThreadChecks[] = {{"F", kDict}};
constexpr CheckRule kBeadChecks[] = {{"V", kDict}, {"N", kDict}, {"P", kDict}, {"R", kArray}};
constexpr EntryRule kBeadRealize[] = {{"R", kArray, MakeAs<CPDFRect>}};
}  // namespace

KOYO_RULES(CPDFNamedDest, .checks = kNamedDestChecks, .realize = kNamedDestRealize)
KOYO_RULES(CPDFOutlines, .realize = kOutlinesRealize)
KOYO_RULES(CPDFOutlineItem, .checks = kOutlineItemChecks, .realize = kOutlineItemRealize)
KOYO_RULES(CPDFThread, .checks = kThreadChecks, .after = RealizeBeadRing)
KOYO_RULES(CPDFBead, .checks = kBeadChecks, .realize = kBeadRealize)

namespace {
void WalkNode(ObjectTable* doc, CPDFDict& node, const char* leafKey,
              void (*leaf)(ObjectTable*, CPDFArray&, int32_t), std::set<const CPDFDict*>& seen, int32_t depth) {
  if (depth > kMaxRealizeDepth || !seen.insert(&node).second) FailStruct();
  if (auto* leaves = dynamic_cast<CPDFArray*>(node.GetValue(doc, leafKey))) {
    for (int32_t i = 1; i < leaves->Count(); i += 2) leaf(doc, *leaves, i);
  }
  auto* kids = dynamic_cast<CPDFArray*>(node.GetValue(doc, "Kids"));
  if (!kids) return;
  for (int32_t i = 0; i < kids->Count(); ++i) {
    auto* kid = dynamic_cast<CPDFDict*>(kids->GetObj(doc, i));
    if (!kid) FailStruct();
    WalkNode(doc, *kid, leafKey, leaf, seen, depth + 1);
  }
}

// The keys of a Names array (even positions) as text strings.
void RealizeNameKeys(ObjectTable* doc, CPDFDict& node) {
  auto* names = dynamic_cast<CPDFArray*>(node.GetValue(doc, "Names"));
  for (int32_t i = 0; names && i < names->Count(); i += 2) {
    CPDFObjRef ref;
    CPDFObject* key = names->GetObj(doc, i, &ref);
    if (!key) FailStruct();
    CPDFObject* made = detail::MakeFor(doc, key, kString, MakeText);
    if (made && !names->SetObj(doc, i, made, ref.IsValid(), &ref)) FailStruct();
  }
}
// The keys of a Nums array (even positions) as integers.
void RealizeNumberKeys(ObjectTable* doc, CPDFDict& node) {
  auto* nums = dynamic_cast<CPDFArray*>(node.GetValue(doc, "Nums"));
  for (int32_t i = 0; nums && i < nums->Count(); i += 2) {
    CPDFObjRef ref;
    CPDFObject* key = nums->GetObj(doc, i, &ref);
    if (!key) FailStruct();
    CPDFObject* made = detail::MakeFor(doc, key, kNumber, MakeInt);
    if (made && !nums->SetObj(doc, i, made, ref.IsValid(), &ref)) FailStruct();
  }
}

constexpr EntryRule kNameNodeRealize[] = {{"Kids", kDict | kEachElement, MakeAs<CPDFNameTreeNode>}};
constexpr EntryRule kNumNodeRealize[] = {{"Kids", kDict | kEachElement, MakeAs<CPDFNumTreeNode>}};
}  // namespace

KOYO_RULES(CPDFNameTreeNode, .realize = kNameNodeRealize, .after = RealizeNameKeys)
KOYO_RULES(CPDFNumTreeNode, .realize = kNumNodeRealize, .after = RealizeNumberKeys)

void WalkTreeLeaves(ObjectTable* doc, CPDFDict& root, const char* leafKey,
                    void (*leaf)(ObjectTable* doc, CPDFArray& leaves, int32_t index)) {
  std::set<const CPDFDict*> seen;
  WalkNode(doc, root, leafKey, leaf, seen, 0);
}

namespace {
// Leaf rules: the value at index becomes Class when it carries a bit of Mask
// and passes Class's check.
template <int32_t Mask, MakeFn Make>
void LeafAs(ObjectTable* doc, CPDFArray& leaves, int32_t index) {
  CPDFObjRef ref;
  CPDFObject* value = leaves.GetObj(doc, index, &ref);
  if (!value) FailStruct();
  CPDFObject* made = detail::MakeFor(doc, value, Mask, Make);
  if (made && !leaves.SetObj(doc, index, made, ref.IsValid(), &ref)) FailStruct();
}
void LeafDest(ObjectTable* doc, CPDFArray& leaves, int32_t index) {
  LeafAs<kArray, MakeAs<CPDFDestination>>(doc, leaves, index);
  LeafAs<kDict, MakeAs<CPDFNamedDest>>(doc, leaves, index);
}
// A leaf value is resolved (a dead one fails) and stays as read.
void LeafResolved(ObjectTable* doc, CPDFArray& leaves, int32_t index) {
  if (!leaves.GetObj(doc, index)) FailStruct();
}

// A tree realized as Node, then its leaves walked with Leaf.
template <void (*Leaf)(ObjectTable*, CPDFArray&, int32_t), const char* LeafKey, class Node>
CPDFObject* TreeEntry(ObjectTable* doc, CPDFObject* value) {
  CPDFObject* made = MakeAs<Node>(doc, value);
  if (!made) return made;
  try {
    WalkTreeLeaves(doc, *static_cast<Node*>(made), LeafKey, Leaf);
  } catch (...) {
    GiveBack(doc, value, made);
    throw;
  }
  return made;
}
constexpr char kNames[] = "Names";
constexpr char kNums[] = "Nums";
template <void (*Leaf)(ObjectTable*, CPDFArray&, int32_t)>
constexpr MakeFn NameTree = TreeEntry<Leaf, kNames, CPDFNameTreeNode>;

constexpr EntryRule kNameDictRealize[] = {
    {"Dests", kDict, NameTree<LeafDest>},
    {"Pages", kDict, MakeAs<CPDFNameTreeNode>},
    {"Templates", kDict, NameTree<LeafAs<kDict, MakeAs<CPDFPage>>>},
    {"URLS", kDict, NameTree<LeafResolved>},
    {"IDS", kDict, NameTree<LeafResolved>},
    {"JavaScript", kDict, NameTree<LeafAs<kDict, MakeAs<CPDFJavaScriptAct>>>},
    {"AP", kDict, NameTree<LeafAs<kDict, MakeAs<CPDFAppearDict>>>}};

bool BaseIsString(ObjectTable* doc, const CPDFDict& dict) { return EntryTypeIfPresent(doc, dict, "Base", kString); }
constexpr EntryRule kPageLabelRealize[] = {{"P", kString, MakeText}, {"St", kNumber, MakeInt}};
}  // namespace

KOYO_RULES(CPDFNameDict, .realize = kNameDictRealize)
KOYO_RULES(CPDFPageLabelDict, .typeKey = "Type", .typeName = "PageLabel", .typeRequired = false,
           .realize = kPageLabelRealize)
KOYO_RULES(CPDFURIDict, .extra = BaseIsString)
KOYO_RULES(CPDFViewPref)

CPDFObject* PageLabelsEntry(ObjectTable* doc, CPDFObject* value) {
  return TreeEntry<LeafAs<kDict, MakeAs<CPDFPageLabelDict>>, kNums, CPDFNumTreeNode>(doc, value);
}

}  // namespace koyo
