// Mending a page tree that the strict page access cannot walk, as readers
// mend it: a catalog whose Pages names a page gets the tree that page hangs
// in (or a new node holding it); one whose Pages is missing, unreadable or
// neither a node nor a page gets a node of the objects typed as pages; a node with Kids is a node and a leaf is a
// page, whatever their Type says; Kids naming one dictionary becomes an
// array of it; pages and nodes written directly inside Kids become objects
// of their own; a leaf without a Parent gets its node;
// and every node's Count becomes the number of leaves below it. Every object
// changed is marked, so the next update writes the mended tree; a mend that
// does not end in a tree the page access can type marks nothing and is put
// back (each entry it changed gets its former value, the nodes it made are
// deleted), so that an update never writes a tree that a later open must
// type and cannot, nor a node nothing refers to.
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "koyo/document/CPDFDoc.h"
#include "koyo/document/CPDFTrailer.h"
#include "koyo/object/CPDFArray.h"
#include "koyo/object/CPDFNumber.h"
#include "koyo/object/CPDFName.h"
#include "koyo/object/CPDFObjRef.h"
#include "koyo/structure/CPDFCatalog.h"
#include "koyo/structure/CPDFPages.h"
#include "koyo/structure/StructRealize.h"
#include "koyo/structure/StructVerify.h"

namespace koyo {

namespace {

constexpr int32_t kMaxMendDepth = 256;

CPDFDict* AsDict(CPDFObject* value) { return dynamic_cast<CPDFDict*>(value); }

// Values made here stand for ones read from the file: they are typed later
// as read ones would be.
template <class T, class... Args>
T* NewRead(Args... args) {
  auto* value = new T(args...);
  value->SetDefined(true);
  return value;
}
CPDFDict* NewReadDict() { return NewRead<CPDFDict>(); }

// Kids naming one dictionary instead of an array of them (the array's
// brackets lost): its reference, else an invalid one.
CPDFObjRef LoneKid(ObjectTable* doc, const CPDFDict& dict) {
  CPDFObjRef ref;
  CPDFObject* kids = dict.GetValue(doc, "Kids", &ref);
  return kids && kids->IsType(CPDFObject::kDict) ? ref : CPDFObjRef();
}

bool IsNode(ObjectTable* doc, const CPDFDict& dict) {
  CPDFObject* kids = dict.GetValue(doc, "Kids");
  return kids && (kids->IsType(CPDFObject::kArray) || LoneKid(doc, dict).IsValid());
}

// A dictionary without Kids that a reader would show as a page.
bool LooksLikePage(ObjectTable* doc, const CPDFDict& dict) {
  auto* type = dynamic_cast<CPDFName*>(dict.GetValue(doc, "Type"));
  if (type && *type == "Page") return true;
  return dict.HasKey("MediaBox") || dict.HasKey("Contents") || dict.HasKey("Resources");
}

// True when key holds the name itself (not a reference to it).
bool HoldsName(const CPDFDict& dict, const char* key, const char* name) {
  auto entry = dict.FindKey(key);
  if (entry == dict.end() || !entry->value || !entry->value->IsObject()) return false;
  auto* value = static_cast<CPDFObject*>(entry->value);
  return value->IsType(CPDFObject::kName) && *static_cast<CPDFName*>(value) == name;
}

}  // namespace

class CPDFDoc::PageTreeMender {
public:
  explicit PageTreeMender(CPDFDoc& doc) : doc_(doc) {}
  ~PageTreeMender() {
    for (Former& former : formers_) CPDFDict::DeleteAtom(&former.value);
  }
  PageTreeMender(const PageTreeMender&) = delete;
  PageTreeMender& operator=(const PageTreeMender&) = delete;

  // True when the catalog now names a page tree whose nodes were all walked.
  bool Run() {
    CPDFDict& trailer = doc_.GetTrailer()->GetDict();
    CPDFObjRef rootRef;
    CPDFDict* root = AsDict(trailer.GetValue(&doc_, "Root", &rootRef));
    // A dictionary that neither says it is the catalog nor names a page
    // tree (Root naming the Info dictionary, say) is no catalog to mend.
    if (!root || (!root->HasKey("Pages") && !EntryIsName(&doc_, *root, "Type", CPDFCatalog::Name_Catalog()))) {
      return false;
    }
    CPDFObjRef pagesRef;
    CPDFDict* pages = AsDict(root->GetValue(&doc_, "Pages", &pagesRef));
    bool rootChanged = false;
    if (!pages) {
      // No tree at all: the pages are those the file holds.
      pagesRef = TreeOfPagesFound();
      if (!pagesRef.IsValid()) return false;
      Set(rootRef, *root, "Pages", new CPDFObjRef(pagesRef));
      rootChanged = true;
    } else if (!pagesRef.IsValid()) {
      // A node written inside the catalog: its pages need a node to name.
      pagesRef = MakeIndirect(rootRef, *root, "Pages");
      rootChanged = true;
    } else if (!IsNode(&doc_, *pages)) {
      pagesRef = LooksLikePage(&doc_, *pages) ? TreeAbove(pagesRef) : TreeOfPagesFound();
      if (!pagesRef.IsValid()) return false;
      Set(rootRef, *root, "Pages", new CPDFObjRef(pagesRef));
      rootChanged = true;
    }
    if (rootChanged && rootRef.IsValid()) Mark(rootRef);
    if (!pagesRef.IsValid()) return false;
    return MendNode(pagesRef, 0) >= 0;
  }

  // Marks the objects the mend changed, for the next update to write.
  void MarkChanged() {
    for (const CPDFObjRef& ref : changed_) doc_.UpdateObj(ref);
  }

  // Puts back what the mend changed, newest change first, and deletes the
  // objects it made. Entries are found again through their objects' numbers:
  // typing the tree may have put a typed object in place of one read.
  void Undo() noexcept {
    for (auto former = formers_.rbegin(); former != formers_.rend(); ++former) {
      try {
        PutBack(*former);
      } catch (...) {
        // An entry that cannot be put back keeps the mended value.
      }
    }
    for (auto made = made_.rbegin(); made != made_.rend(); ++made) {
      try {
        doc_.DeleteObjIn(*made);
      } catch (...) {
        // A node that cannot be deleted is one nothing refers to.
      }
    }
  }

private:
  // An entry's value before the mend first changed it: a copy that keeps
  // references (null when the key was absent). holder is the object holding
  // the entry, or no reference for a catalog written into the trailer; with
  // index >= 0 the entry is element index of holder's Kids.
  struct Former {
    CPDFObjRef holder;
    std::string key;
    int32_t index = -1;
    CPDFAtom* value = nullptr;
  };

  CPDFDict* Holder(const CPDFObjRef& ref) {
    if (ref.IsValid()) return AsDict(doc_.GetObj(ref));
    return AsDict(doc_.GetTrailer()->GetDict().GetValue(&doc_, "Root"));
  }

  void PutBack(Former& former) {
    CPDFDict* dict = Holder(former.holder);
    if (!dict) return;
    if (former.index >= 0) {
      auto* kids = dynamic_cast<CPDFArray*>(dict->GetValue(&doc_, "Kids"));
      if (!kids || !former.value || !former.value->IsObject() || former.index >= kids->Count()) return;
      auto* value = static_cast<CPDFObject*>(former.value);
      former.value = nullptr;  // the array owns it from here on, stored or not
      kids->SetObj(&doc_, former.index, value);
      return;
    }
    if (!former.value) {
      // Without a document the value alone goes, never an object it names.
      dict->RemoveValue(nullptr, former.key.c_str());
      return;
    }
    CPDFAtom* value = former.value;
    former.value = nullptr;
    dict->Insert(former.key.c_str(), value);
  }

  // Keeps the value of key in dict (held by holder) before its first change;
  // once per entry.
  void Remember(const CPDFObjRef& holder, const CPDFDict& dict, const char* key, int32_t index = -1) {
    if (!remembered_.emplace(holder, key, index).second) return;
    Former former{holder, key, index, nullptr};
    const CPDFAtom* now = nullptr;
    if (index >= 0) {
      auto* kids = dynamic_cast<CPDFArray*>(dict.GetValue(&doc_, key));
      now = kids ? kids->GetAt(index) : nullptr;
    } else if (auto entry = dict.FindKey(key); entry != dict.end()) {
      now = entry->value;
    }
    if (now) {
      former.value = CPDFTrailer::CopyKeepingReferences(now);
      if (!former.value) {
        ThrowPDF("CPDFDoc", "MendPageTree", CPDFException::kInternal, "CPDFTrailer::CopyKeepingReferences()");
      }
    }
    formers_.push_back(former);
  }

  // dict[key] = value, remembering the former value.
  void Set(const CPDFObjRef& holder, CPDFDict& dict, const char* key, CPDFAtom* value) {
    try {
      Remember(holder, dict, key);
    } catch (...) {
      CPDFDict::DeleteAtom(&value);
      throw;
    }
    dict.Insert(key, value);
  }

  // Sets key to the name unless it already is that name; true when it changed.
  bool EnsureName(const CPDFObjRef& holder, CPDFDict& dict, const char* key, const char* name) {
    if (HoldsName(dict, key, name)) return false;
    Set(holder, dict, key, NewRead<CPDFName>(name));
    return true;
  }

  // The top of the tree that the page at pageRef hangs in, through its
  // Parent chain; without one, a new node that holds the page alone.
  CPDFObjRef TreeAbove(const CPDFObjRef& pageRef) {
    CPDFObjRef top;
    CPDFObjRef at = pageRef;
    std::set<CPDFObjRef> seen{pageRef};
    for (int32_t depth = 0; depth < kMaxMendDepth; ++depth) {
      CPDFDict* dict = AsDict(doc_.GetObj(at));
      if (!dict) break;
      CPDFObjRef parentRef;
      CPDFDict* parent = AsDict(dict->GetValue(&doc_, "Parent", &parentRef));
      if (!parent || !parentRef.IsValid() || !seen.insert(parentRef).second || !IsNode(&doc_, *parent)) break;
      top = parentRef;
      at = parentRef;
    }
    return top.IsValid() ? top : NewNode({pageRef});
  }

  // A new node whose kids are the objects of the file typed as pages, in
  // number order, each of them taking the node as its Parent. No node when
  // nothing was found and an object could not be read: the pages may be
  // among those, and a document of no pages would be a guess.
  CPDFObjRef TreeOfPagesFound() {
    std::map<int32_t, int32_t> numbers;  // number, generation; the newest section wins
    const auto& sections = doc_.GetXRefs();
    for (auto section = sections.rbegin(); section != sections.rend(); ++section) {
      for (const auto& [number, entry] : (*section)->GetEntries()) {
        if (entry.inUse) {
          numbers[number] = entry.genNum;
        } else {
          numbers.erase(number);
        }
      }
    }
    std::vector<CPDFObjRef> pages;
    bool unreadable = false;
    for (const auto& [number, generation] : numbers) {
      if (number == 0) continue;
      const CPDFObjRef ref(number, generation);
      CPDFObject* object = doc_.GetObj(ref);
      if (!object) {
        unreadable |= !doc_.GetError().IsEmpty();
        continue;
      }
      CPDFDict* dict = AsDict(object);
      auto* type = dict ? dynamic_cast<CPDFName*>(dict->GetValue(&doc_, "Type")) : nullptr;
      if (type && *type == "Page" && !IsNode(&doc_, *dict)) pages.push_back(ref);
    }
    doc_.ClearError();
    if (pages.empty() && unreadable) return CPDFObjRef();
    CPDFObjRef node = NewNode(pages);
    if (!node.IsValid()) return node;
    for (const CPDFObjRef& page : pages) {
      Set(page, *AsDict(doc_.GetObj(page)), "Parent", new CPDFObjRef(node));
      Mark(page);
    }
    return node;
  }

  // A new node holding the pages.
  CPDFObjRef NewNode(const std::vector<CPDFObjRef>& pages) {
    if (pages.size() > static_cast<size_t>(INT32_MAX)) return CPDFObjRef();
    auto* node = NewReadDict();
    node->Insert("Type", NewRead<CPDFName>("Pages"));
    auto* kids = NewRead<CPDFArray>();
    for (const CPDFObjRef& page : pages) kids->Push_Back(new CPDFObjRef(page));
    node->Insert("Kids", kids);
    node->Insert("Count", NewRead<CPDFNumber>(static_cast<int32_t>(pages.size())));
    CPDFObjRef made;
    if (!doc_.RegistObj(node, nullptr, &made)) {
      // A node the document did not take is still ours.
      delete node;
      return CPDFObjRef();
    }
    made_.push_back(made);
    return made;
  }

  // Moves the direct dictionary under key of dict (held by holderRef) into
  // an object of its own.
  CPDFObjRef MakeIndirect(const CPDFObjRef& holderRef, CPDFDict& holder, const char* key) {
    Remember(holderRef, holder, key);
    auto* moved = NewReadDict();
    static_cast<CPDFDict::Entries&>(*moved).Swap(*AsDict(holder.GetValue(&doc_, key)));
    CPDFObjRef made;
    if (!holder.SetValue(&doc_, key, moved, true, &made)) return CPDFObjRef();
    made_.push_back(made);
    return made;
  }

  // Mends the node at ref and everything below; its number of leaves, or -1
  // when it cannot be read.
  int64_t MendNode(const CPDFObjRef& ref, int32_t depth) {
    if (depth >= kMaxMendDepth || !seen_.insert(ref).second) return -1;
    CPDFDict* node = AsDict(doc_.GetObj(ref));
    if (!node) return -1;
    bool changed = EnsureName(ref, *node, "Type", "Pages");
    if (CPDFObjRef lone = LoneKid(&doc_, *node); lone.IsValid()) {
      auto* array = NewRead<CPDFArray>();
      array->Push_Back(new CPDFObjRef(lone));
      Set(ref, *node, "Kids", array);
      changed = true;
    }
    auto* kids = dynamic_cast<CPDFArray*>(node->GetValue(&doc_, "Kids"));
    if (!kids) return -1;
    int64_t leaves = 0;
    for (int32_t i = 0; i < kids->Count(); ++i) {
      CPDFAtom* atom = kids->GetAt(i);
      if (atom && atom->IsObject() && static_cast<CPDFObject*>(atom)->IsType(CPDFObject::kDict)) {
        Remember(ref, *node, "Kids", i);
        auto* moved = NewReadDict();
        static_cast<CPDFDict::Entries&>(*moved).Swap(*static_cast<CPDFDict*>(atom));
        CPDFObjRef made;
        if (!kids->SetObj(&doc_, i, moved, true, &made)) return -1;
        made_.push_back(made);
        changed = true;
      }
      CPDFObjRef kidRef;
      CPDFDict* kid = AsDict(kids->GetObj(&doc_, i, &kidRef));
      // A kid that cannot be read counts as one page, as the walk counts it.
      if (!kid || !kidRef.IsValid() || seen_.count(kidRef)) {
        ++leaves;
        continue;
      }
      if (IsNode(&doc_, *kid)) {
        bool parentChanged = SetParent(kidRef, *kid, ref);
        int64_t below = MendNode(kidRef, depth + 1);
        if (below < 0) return -1;
        if (parentChanged) Mark(kidRef);
        leaves += below;
        continue;
      }
      bool kidChanged = SetParent(kidRef, *kid, ref);
      CPDFName* type = dynamic_cast<CPDFName*>(kid->GetValue(&doc_, "Type"));
      if (!type || !(*type == "Template")) kidChanged |= EnsureName(kidRef, *kid, "Type", "Page");
      if (kidChanged) Mark(kidRef);
      ++leaves;
    }
    auto* count = dynamic_cast<CPDFNumber*>(node->GetValue(&doc_, "Count"));
    if (leaves > INT32_MAX) return -1;
    if (!count || count->GetInt() != leaves) {
      Set(ref, *node, "Count", NewRead<CPDFNumber>(static_cast<int32_t>(leaves)));
      changed = true;
    }
    if (changed) Mark(ref);
    return leaves;
  }

  // A Parent that is not a dictionary becomes the node holding the kid.
  bool SetParent(const CPDFObjRef& kidRef, CPDFDict& kid, const CPDFObjRef& node) {
    if (AsDict(kid.GetValue(&doc_, "Parent"))) return false;
    Set(kidRef, kid, "Parent", new CPDFObjRef(node));
    return true;
  }

  void Mark(const CPDFObjRef& ref) { changed_.push_back(ref); }

  CPDFDoc& doc_;
  std::set<CPDFObjRef> seen_;
  std::vector<CPDFObjRef> changed_;
  std::vector<Former> formers_;
  std::set<std::tuple<CPDFObjRef, std::string, int32_t>> remembered_;
  std::vector<CPDFObjRef> made_;
};

bool CPDFDoc::MendPageTree() {
  if (!recoverDamaged_ || pageTreeMended_ || IsFDF() || !GetTrailer()) return false;
  pageTreeMended_ = true;
  PageTreeMender mender(*this);
  bool typed = false;
  try {
    typed = mender.Run() && TypeMendedTree();
  } catch (...) {
    mender.Undo();
    throw;
  }
  // A tree that cannot be typed (a node's resources unreadable, say) stays
  // as the file has it: written mended, it would be typed at the next open
  // and fail that open.
  if (!typed) {
    mender.Undo();
    return false;
  }
  mender.MarkChanged();
  return true;
}

bool CPDFDoc::TypeMendedTree() {
  // The catalog and its tree are typed again from what was mended.
  if (!dynamic_cast<CPDFCatalog*>(GetTrailer()->Get_Root())) CheckRoot();
  auto* catalog = dynamic_cast<CPDFCatalog*>(GetTrailer()->Get_Root());
  return catalog && RealizeKey(this, *catalog, "Pages", CPDFObject::kDict, MakeAs<CPDFPages>);
}

}  // namespace koyo
