/*
 * Implements the behavior every PDF object shares: type names, the copy entry points, default
 * overrides, and resolving atoms. Duplicate and CopyTo each make a fresh CopyContext over the
 * source document and turn exceptions into failure. DuplicateIn creates an empty object of the
 * same class with MakeEmpty and fills it through CopyInto with overwrite on. The base CopyInto
 * copies the defined, copy, release and linearize flags, which subclass versions rely on by
 * calling it first. Resolve turns a stored atom into an object, loading references through the
 * document.
 */
#include "koyo/object/CPDFObject.h"

#include "koyo/object/CopyContext.h"
#include "koyo/object/ObjectTable.h"

namespace koyo {

CPDFObject::~CPDFObject() = default;

// The name goes with the type code, one per class: no value carries it.
const char* CPDFObject::GetTypeName() const {
  switch (type_) {
    case kBool: return "Bool";
    case kNumber: return "Number";
    case kInt: return "Integer";
    case kReal: return "Real";
    case kString: return "String";
    case kText: return "Text";
    case kName: return "Name";
    case kArray: return "Array";
    case kDict: return "Dictionary";
    case kStream: return "Stream";
    case kNull: return "Null";
    default: return "";
  }
}

CPDFObject* CPDFObject::Duplicate(ObjectTable* target, ObjectTable* source) const noexcept {
  try {
    CopyContext context(source);
    return DuplicateIn(context, target, source);
  } catch (...) {
    return nullptr;
  }
}

bool CPDFObject::CopyTo(CPDFObject* target, ObjectTable* targetDoc, ObjectTable* sourceDoc,
                        bool overwrite) const noexcept {
  if (!target) return false;
  try {
    CopyContext context(sourceDoc);
    return CopyInto(target, context, targetDoc, sourceDoc, overwrite);
  } catch (...) {
    return false;
  }
}

CPDFObject* CPDFObject::DuplicateIn(CopyContext& context, ObjectTable* target,
                                    ObjectTable* source) const noexcept {
  // When Descend refuses, nothing is made. Once it succeeds, Ascend runs on both success and
  // failure.
  if (!context.Descend()) return nullptr;
  CPDFObject* copy = nullptr;
  bool ok = false;
  try {
    copy = MakeEmpty();
    ok = copy && CopyInto(copy, context, target, source, true);
  } catch (...) {
    ok = false;
  }
  context.Ascend();
  if (ok) return copy;
  // A partly filled copy is destroyed rather than returned.
  delete copy;
  return nullptr;
}

bool CPDFObject::CopyInto(CPDFObject* target, CopyContext&, ObjectTable*, ObjectTable*, bool) const {
  if (!target) return false;
  target->defined_ = defined_;
  target->copy_ = copy_;
  target->release_ = release_;
  target->linearize_ = linearize_;
  return true;
}

bool CPDFObject::Adopt(ObjectTable*, CPDFObject* other) { return other != nullptr; }

bool CPDFObject::Release(ObjectTable*) noexcept { return true; }

bool CPDFObject::Linearize(ObjectTable*) noexcept { return true; }

// A reference is written to ref even when there is no doc, in which case the result is null. A
// direct atom is returned as it is.
CPDFObject* CPDFObject::Resolve(ObjectTable* doc, CPDFAtom* atom, CPDFObjRef* ref) {
  if (!atom) return nullptr;
  if (atom->IsReference()) {
    const CPDFObjRef& r = *static_cast<CPDFObjRef*>(atom);
    if (ref) *ref = r;
    return doc ? doc->LoadObj(r) : nullptr;
  }
  return static_cast<CPDFObject*>(atom);
}

}  // namespace koyo
