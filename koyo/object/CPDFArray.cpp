/*
 * Implements a PDF array whose elements are atoms it owns: direct objects or references to
 * indirect objects. Put is the single way to store a value. It checks the index, then either
 * stores the object directly or registers it in the document and stores a new reference atom.
 * Store then hands the atom to the element list and destroys it when the list refuses it. Reads go
 * through CPDFObject::Resolve, which loads referenced objects from the ObjectTable. Release and
 * Linearize walk the elements, sending references to the document and recursing into direct
 * objects.
 */
#include "koyo/object/CPDFArray.h"

#include <new>

#include "koyo/object/CPDFDict.h"
#include "koyo/object/CopyContext.h"
#include "koyo/object/ObjectTable.h"

namespace koyo {

// With DeleteAtom as the element deleter, the array's element list destroys the atoms it holds.
CPDFArray::CPDFArray() : CPDFObject(kArray), Elements(CPDFDict::DeleteAtom) {}

// ref is reset first, so a direct element leaves it invalid. An index outside 0..Count()-1 gives
// null: with three elements, index 3 returns null.
CPDFObject* CPDFArray::GetObj(ObjectTable* doc, int32_t index, CPDFObjRef* ref) const {
  if (doc) doc->ClearError();
  if (ref) ref->Reset();
  if (index < 0 || index >= Count()) return nullptr;
  return Resolve(doc, GetAt(index), ref);
}

// Ownership of atom always passes. On failure it is destroyed here, so callers must not use it
// after a false result.
bool CPDFArray::Store(Where where, int32_t index, CPDFAtom* atom) {
  bool ok = false;
  switch (where) {
    case Where::kAt: ok = SetAt(index, atom); break;
    case Where::kBack: ok = Elements::Push_Back(atom); break;
    case Where::kFront: ok = Elements::Push_Front(atom); break;
  }
  if (!ok) delete atom;
  return ok;
}

bool CPDFArray::Put(ObjectTable* doc, Where where, int32_t index, CPDFObject* obj, bool indirect,
                    CPDFObjRef* ref) {
  if (doc) doc->ClearError();
  if (!obj) return false;
  // The index is checked only for kAt, and before any registration, so no object is added to doc
  // for a slot that does not exist. kBack and kFront ignore index.
  if (where == Where::kAt && (index < 0 || index >= Count())) {
    delete obj;
    return false;
  }
  if (!indirect) return Store(where, index, obj);
  if (!doc) {
    delete obj;
    return false;
  }
  CPDFObjRef made;
  // Only a valid ref is proposed. An invalid one (numbers -1) leaves the choice of reference to
  // the document.
  const CPDFObjRef* proposed = ref && ref->IsValid() ? ref : nullptr;
  if (!doc->RegistObj(obj, proposed, &made)) {
    delete obj;
    return false;
  }
  // obj is not deleted past this point: once registered, the document holds it, and only the
  // reference atom is stored in the array.
  auto* atom = new (std::nothrow) CPDFObjRef(made);
  if (!atom || !Store(where, index, atom)) return false;
  // ref receives the reference only when the element was stored.
  if (ref) *ref = made;
  return true;
}

bool CPDFArray::SetObj(ObjectTable* doc, int32_t index, CPDFObject* obj, bool indirect, CPDFObjRef* ref) {
  return Put(doc, Where::kAt, index, obj, indirect, ref);
}

bool CPDFArray::Push_Back(ObjectTable* doc, CPDFObject* obj, bool indirect, CPDFObjRef* ref) {
  return Put(doc, Where::kBack, 0, obj, indirect, ref);
}

bool CPDFArray::Push_Front(ObjectTable* doc, CPDFObject* obj, bool indirect, CPDFObjRef* ref) {
  return Put(doc, Where::kFront, 0, obj, indirect, ref);
}

bool CPDFArray::RemoveObj(ObjectTable* doc, int32_t index) {
  if (doc) doc->ClearError();
  if (index < 0 || index >= Count()) return false;
  CPDFAtom* atom = GetAt(index);
  // A referenced object is deleted from doc first. If the document refuses, the element stays and
  // the result is false. Without doc, only the reference is dropped.
  if (atom && atom->IsReference() && doc && !doc->DeleteObj(*static_cast<CPDFObjRef*>(atom))) return false;
  delete atom;
  RemoveAt(index);
  return true;
}

// Copying into itself is refused. Without overwrite, positions the target already has are kept.
// From a five-element source into a three-element target, only elements 3 and 4 are appended.
bool CPDFArray::CopyInto(CPDFObject* target, CopyContext& context, ObjectTable* targetDoc,
                         ObjectTable* sourceDoc, bool overwrite) const {
  auto* t = dynamic_cast<CPDFArray*>(target);
  if (!t || t == this || !CPDFObject::CopyInto(t, context, targetDoc, sourceDoc, overwrite)) return false;
  for (int32_t i = 0; i < Count(); ++i) {
    if (!overwrite && i < t->Count()) continue;
    CPDFObjRef ref;
    if (sourceDoc) sourceDoc->ClearError();
    CPDFObject* value = Resolve(sourceDoc, GetAt(i), &ref);
    // An element that cannot be resolved aborts the whole copy. Elements stored before it stay in
    // the target.
    if (!value) return false;
    // Objects with their copy flag off are skipped, so the elements after them move one position
    // forward.
    if (!value->GetCopy()) continue;
    // Existing positions are replaced in place. Past the target's end, elements are appended.
    Where where = i < t->Count() ? Where::kAt : Where::kBack;
    // The first callback stores a copied object, directly or as a new indirect object of
    // targetDoc. The second stores only a reference atom for made.
    bool ok = CopyEntry(
        context, value, ref, targetDoc, sourceDoc,
        [&](CPDFObject* copy, bool indirect, CPDFObjRef* made) {
          // targetDoc is passed only for indirect copies, since storing directly needs no
          // document.
          return t->Put(indirect ? targetDoc : nullptr, where, i, copy, indirect, made);
        },
        [&](const CPDFObjRef& made) {
          auto* atom = new (std::nothrow) CPDFObjRef(made);
          return atom && t->Store(where, i, atom);
        });
    if (!ok) return false;
  }
  return true;
}

// The arrays exchange contents, so other now owns this array's former elements.
bool CPDFArray::Adopt(ObjectTable*, CPDFObject* other) {
  auto* o = dynamic_cast<CPDFArray*>(other);
  if (!o) return false;
  Swap(*o);
  return true;
}

// The base object is released first, then each element: references through doc->ReleaseObj, direct
// objects recursively. The first failure, a reference without doc, or an exception gives false.
bool CPDFArray::Release(ObjectTable* doc) noexcept {
  try {
    if (!CPDFObject::Release(doc)) return false;
    for (int32_t i = 0; i < Count(); ++i) {
      CPDFAtom* atom = GetAt(i);
      if (!atom) continue;
      if (atom->IsReference()) {
        if (!doc || !doc->ReleaseObj(*static_cast<CPDFObjRef*>(atom), false)) return false;
      } else if (!static_cast<CPDFObject*>(atom)->Release(doc)) {
        return false;
      }
    }
    return true;
  } catch (...) {
    return false;
  }
}

// A reference found in the document's renumber map is rewritten in place to its new number.
// Otherwise the document linearizes the referenced object. Direct objects are recursed into only
// when their linearize flag is set.
bool CPDFArray::Linearize(ObjectTable* doc) noexcept {
  try {
    if (!CPDFObject::Linearize(doc)) return false;
    for (int32_t i = 0; i < Count(); ++i) {
      CPDFAtom* atom = GetAt(i);
      if (!atom) continue;
      if (atom->IsReference()) {
        auto& ref = *static_cast<CPDFObjRef*>(atom);
        if (!doc) return false;
        ObjRefMap* map = doc->RenumberMap();
        // The default iterator is used only when there is no map, and the check below never
        // compares it.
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
