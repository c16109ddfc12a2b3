/*
 * Implements dictionary storage, lookup, removal, deep copy, release and linearization. Text keys
 * that match a fixed set of frequent keys are mapped through a hash table to prebuilt names, which
 * saves making a temporary name. Both Insert overloads and InsertTaking destroy the atom when the
 * underlying TempDict refuses it, so ownership always passes. SetValue registers indirect values
 * in the document and stores a reference, as the array's Put does. Release and Linearize walk the
 * entries, forwarding references to the document and recursing into direct objects.
 */
#include "koyo/object/CPDFDict.h"

#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

#include "koyo/object/CopyContext.h"
#include "koyo/object/ObjectTable.h"

namespace koyo {

namespace {

// Keys the library itself stores by their text again and again (the entries of
// the fonts, descriptors, pages and trailers it builds). Each is made into a
// name once: a text key would otherwise become a temporary name (its own
// allocation and free) only for the new entry to copy it.
constexpr std::string_view kCommonKeys[] = {
    "Ascent", "BaseFont", "CIDSystemInfo", "CapHeight", "Contents", "Count", "DW", "DecodeParms",
    "DescendantFonts", "Descent", "Encoding", "Filter", "First", "FirstChar", "Flags", "Font", "FontBBox",
    "FontDescriptor", "FontFile2", "FontName", "ID", "Index", "Info", "ItalicAngle", "Kids", "LastChar",
    "Length", "MediaBox", "N", "Ordering", "Panose", "Parent", "Prev", "Registry", "Resources", "Root",
    "Size", "StemV", "Style", "Subtype", "Supplement", "ToUnicode", "Type", "W", "Widths", "XRefStm"};
// kCommonKeyCount sizes the prebuilt names and must stay below half the slots.
constexpr size_t kCommonKeyCount = std::size(kCommonKeys);

// The common keys made into names, found through an open hash table of their
// indices: the look-up runs for every text key stored, so it has to cost far
// less than the allocation it saves.
class CommonKeyTable {
public:
  // Collisions use linear probing: a taken slot moves the entry to the next one, wrapping at 128.
  // With fewer than 64 keys in 128 slots, an empty slot is always found.
  CommonKeyTable() {
    slots_.fill(kEmpty);
    for (size_t i = 0; i < kCommonKeyCount; ++i) {
      names_[i].Assign(kCommonKeys[i].data(), static_cast<int32_t>(kCommonKeys[i].size()));
      size_t slot = Hash(kCommonKeys[i]);
      while (slots_[slot] != kEmpty) slot = (slot + 1) % kSlots;
      slots_[slot] = static_cast<uint8_t>(i);
    }
  }

  // Empty keys are rejected because Hash reads the first and last bytes. The probe ends at the
  // first empty slot, comparing length before bytes.
  const CPDFName* Find(std::string_view key) const {
    if (key.empty()) return nullptr;
    for (size_t slot = Hash(key); slots_[slot] != kEmpty; slot = (slot + 1) % kSlots) {
      const std::string_view common = kCommonKeys[slots_[slot]];
      if (common.size() != key.size() || std::memcmp(common.data(), key.data(), key.size()) != 0) continue;
      const CPDFName& name = names_[slots_[slot]];
      // A name that failed to allocate its bytes is no use as a key.
      return name.Length() == static_cast<int32_t>(key.size()) ? &name : nullptr;
    }
    return nullptr;
  }

private:
  static constexpr size_t kSlots = 128;
  // 0xFF marks an empty slot. Key indices stay far below it because there are fewer than 64 keys.
  static constexpr uint8_t kEmpty = 0xFF;
  static_assert(kCommonKeyCount < kSlots / 2);

  // Example: "N" (byte 78) gives 1*31 + 78*7 + 0*3 + 78 = 655, and 655 mod 128 = 15.
  static size_t Hash(std::string_view key) {
    const auto first = static_cast<unsigned char>(key.front());
    const auto last = static_cast<unsigned char>(key.back());
    const auto second = static_cast<unsigned char>(key.size() > 1 ? key[1] : 0);
    return (key.size() * 31 + first * 7 + second * 3 + last) % kSlots;
  }

  std::array<CPDFName, kCommonKeyCount> names_;
  std::array<uint8_t, kSlots> slots_{};
};

// The name of key when it is one of kCommonKeys, else null. The table is
// never destroyed: dictionaries still take entries while statics go at exit.
const CPDFName* CommonKey(const char* key) {
  // The table is built on the first call. C++ makes this initialization happen once, even across
  // threads.
  static const CommonKeyTable* const table = new CommonKeyTable;
  return table->Find(key);
}

}  // namespace

// The slot is cleared so that it does not keep a pointer to the destroyed atom.
void CPDFDict::DeleteAtom(CPDFAtom** slot) {
  delete *slot;
  *slot = nullptr;
}

bool CPDFDict::Insert(const CPDFName& key, CPDFAtom* atom) {
  if (Entries::Insert(key, atom)) return true;
  delete atom;
  return false;
}

bool CPDFDict::InsertTaking(CPDFName& key, CPDFAtom* atom) {
  if (Entries::InsertTaking(key, atom)) return true;
  delete atom;
  return false;
}

// With a null key the atom is destroyed. Otherwise a common key reuses its prebuilt name, and any
// other key is made into a temporary CPDFName.
bool CPDFDict::Insert(const char* key, CPDFAtom* atom) {
  if (!key) {
    delete atom;
    return false;
  }
  if (const CPDFName* common = CommonKey(key)) return Insert(*common, atom);
  return Insert(CPDFName(key), atom);
}

CPDFDict::Entries::iterator CPDFDict::FindKey(const char* key) const {
  if (!key) return end();
  const size_t length = std::strlen(key);
  // A length that does not fit int32_t cannot be passed to Compare, so the key counts as missing.
  if (length > static_cast<size_t>(INT32_MAX)) return end();
  const int32_t n = static_cast<int32_t>(length);
  return FindBy([key, n](const CPDFName& k) { return k.Compare(key, n); });
}

CPDFObject* CPDFDict::GetValue(ObjectTable* doc, const char* key, CPDFObjRef* ref) const {
  if (doc) doc->ClearError();
  if (ref) ref->Reset();
  auto it = FindKey(key);
  if (it == end()) return nullptr;
  return Resolve(doc, it->value, ref);
}

bool CPDFDict::SetValue(ObjectTable* doc, const CPDFName& key, CPDFObject* obj, bool indirect, CPDFObjRef* ref) {
  if (doc) doc->ClearError();
  if (!obj) return false;
  // A direct value needs no document. An indirect one fails, destroying obj, when doc is null.
  if (!indirect) return Insert(key, obj);
  if (!doc) {
    delete obj;
    return false;
  }
  CPDFObjRef made;
  const CPDFObjRef* proposed = ref && ref->IsValid() ? ref : nullptr;
  if (!doc->RegistObj(obj, proposed, &made)) {
    delete obj;
    return false;
  }
  // From here the document owns obj.
  auto* atom = new (std::nothrow) CPDFObjRef(made);
  // Past registration obj belongs to the document, so a failure here does not delete it.
  if (!atom || !Insert(key, atom)) return false;
  if (ref) *ref = made;
  return true;
}

bool CPDFDict::SetValue(ObjectTable* doc, const char* key, CPDFObject* obj, bool indirect, CPDFObjRef* ref) {
  // A null key still clears doc's error and destroys obj, keeping the ownership rule of the other
  // overload.
  if (!key) {
    if (doc) doc->ClearError();
    delete obj;
    return false;
  }
  if (const CPDFName* common = CommonKey(key)) return SetValue(doc, *common, obj, indirect, ref);
  return SetValue(doc, CPDFName(key), obj, indirect, ref);
}

bool CPDFDict::RemoveValue(ObjectTable* doc, const char* key) {
  if (doc) doc->ClearError();
  auto it = FindKey(key);
  if (it == end()) return false;
  CPDFAtom* atom = it->value;
  // A referenced object is deleted from doc first. If the document refuses, the entry is kept.
  if (atom && atom->IsReference() && doc && !doc->DeleteObj(*static_cast<CPDFObjRef*>(atom))) return false;
  delete atom;
  Erase(it);
  return true;
}

bool CPDFDict::CopyInto(CPDFObject* target, CopyContext& context, ObjectTable* targetDoc,
                        ObjectTable* sourceDoc, bool overwrite) const {
  auto* t = dynamic_cast<CPDFDict*>(target);
  if (!t || t == this || !CPDFObject::CopyInto(t, context, targetDoc, sourceDoc, overwrite)) return false;
  for (const auto& entry : *this) {
    const CPDFName& key = entry.key;
    // Without overwrite, keys the target already has keep their values.
    if (!overwrite && t->Find(key) != t->end()) continue;
    CPDFObjRef ref;
    if (sourceDoc) sourceDoc->ClearError();
    CPDFObject* value = Resolve(sourceDoc, entry.value, &ref);
    if (!value) return false;
    // Values with their copy flag off are left out of the target entirely.
    if (!value->GetCopy()) continue;
    bool ok = CopyEntry(
        context, value, ref, targetDoc, sourceDoc,
        [&](CPDFObject* copy, bool indirect, CPDFObjRef* made) {
          return t->SetValue(indirect ? targetDoc : nullptr, key, copy, indirect, made);
        },
        [&](const CPDFObjRef& made) {
          auto* atom = new (std::nothrow) CPDFObjRef(made);
          return atom && t->Insert(key, atom);
        });
    if (!ok) return false;
  }
  return true;
}

bool CPDFDict::Adopt(ObjectTable*, CPDFObject* other) {
  auto* o = dynamic_cast<CPDFDict*>(other);
  if (!o) return false;
  Swap(*o);
  return true;
}

// Works like the array's Release. It also prints the object and generation number of a reference
// the document failed to release.
bool CPDFDict::Release(ObjectTable* doc) noexcept {
  try {
    if (!CPDFObject::Release(doc)) return false;
    for (const auto& entry : *this) {
      CPDFAtom* atom = entry.value;
      if (!atom) continue;
      if (atom->IsReference()) {
        const auto& ref = *static_cast<CPDFObjRef*>(atom);
        if (!doc || !doc->ReleaseObj(ref, false)) {
          std::printf("docP->ReleaseObj: %d, %d\n", ref.GetObjNum(), ref.GetGenNum());
          return false;
        }
      } else if (!static_cast<CPDFObject*>(atom)->Release(doc)) {
        return false;
      }
    }
    return true;
  } catch (...) {
    return false;
  }
}

// Works like the array's Linearize: mapped references are rewritten in place, others are
// linearized by the document, and flagged direct values are recursed into.
bool CPDFDict::Linearize(ObjectTable* doc) noexcept {
  try {
    if (!CPDFObject::Linearize(doc)) return false;
    for (const auto& entry : *this) {
      CPDFAtom* atom = entry.value;
      if (!atom) continue;
      if (atom->IsReference()) {
        auto& ref = *static_cast<CPDFObjRef*>(atom);
        if (!doc) return false;
        ObjRefMap* map = doc->RenumberMap();
        auto it = map ? map->Find(ref) : ObjRefMap::iterator();
        if (map && it != map->end()) {
          ref = it->value;
        } else if (!doc->LinearizeObj(ref)) {
          return false;
        }
      } else {
        auto* obj = static_cast<CPDFObject*>(atom);
        if (obj->GetLinearize() && !obj->Linearize(doc)) return false;
      }
    }
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace koyo
