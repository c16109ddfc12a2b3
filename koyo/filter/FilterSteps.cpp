/*
 * Moves a stream's filter chain between its Filter and DecodeParms entries and a list of
 * FilterStep values. ReadFilterSteps accepts one name or an array of names, pairs each name with
 * its own copy of the matching parameters, and raises Invalid Format "typecheck" for values of the
 * wrong kind. StoreFilterSteps removes both entries and writes back the steps from a given index
 * onward. It fills a Null into each slot without parameters, so the two arrays stay aligned by
 * index. Both go through CopyKeepingReferences, which copies dictionaries and arrays in depth but
 * leaves references as references, so the steps own their parameters apart from the stream.
 */
#include "koyo/filter/FilterSteps.h"

#include "koyo/object/CPDFArray.h"
#include "koyo/object/CPDFException.h"
#include "koyo/object/CPDFName.h"
#include "koyo/object/CPDFNull.h"
#include "koyo/object/CPDFObjRef.h"
#include "koyo/object/CPDFStream.h"

namespace koyo {

namespace {

constexpr const char* kModule = "CPDFStream";

[[noreturn]] void FailType(const char* method, const CPDFObject* value) {
  // A missing value is reported as "Null".
  ThrowPDFFormat(kModule, method, CPDFException::kInvalidFormat, "typecheck: %s",
                 value ? value->GetTypeName() : "Null");
}

std::string NameOf(const CPDFObject* value, const char* method) {
  if (!value || !value->IsType(CPDFObject::kName)) FailType(method, value);
  const auto* name = static_cast<const CPDFName*>(value);
  // Copies the name by its stored length instead of stopping at a terminator.
  return std::string(name->c_str(), static_cast<size_t>(name->Length()));
}

// A copy of atom in which references stay references (what they refer to,
// a JBIG2Globals stream for one, is not copied); null when copying fails.
CPDFAtom* CopyKeepingReferences(const CPDFAtom* atom) {
  if (!atom) return nullptr;
  // A reference becomes a new reference to the same object; the object itself is not copied.
  if (atom->IsReference()) return new CPDFObjRef(*static_cast<const CPDFObjRef*>(atom));
  const auto* object = static_cast<const CPDFObject*>(atom);
  if (object->GetType() == CPDFObject::kDict) {
    auto copy = std::make_unique<CPDFDict>();
    for (const auto& entry : *static_cast<const CPDFDict*>(object)) {
      CPDFAtom* value = CopyKeepingReferences(entry.value);
      // A failed element or insert makes the whole copy null; the copy built so far is released by
      // its unique_ptr.
      if (!value || !copy->Insert(entry.key, value)) return nullptr;
    }
    return copy.release();
  }
  if (object->GetType() == CPDFObject::kArray) {
    auto copy = std::make_unique<CPDFArray>();
    for (const CPDFAtom* element : *static_cast<const CPDFArray*>(object)) {
      CPDFAtom* value = CopyKeepingReferences(element);
      if (!value) return nullptr;
      if (!copy->Elements::Push_Back(value)) {
        delete value;
        return nullptr;
      }
    }
    return copy.release();
  }
  // Any kind other than a dictionary or an array is copied with Duplicate.
  return object->Duplicate(nullptr, nullptr);
}

// A copy of parameters (null for none or null).
std::unique_ptr<CPDFObject> CopyParms(const CPDFObject* value, const char* method) {
  // A missing entry and a Null object both mean the step has no parameters.
  if (!value || value->IsType(CPDFObject::kNull)) return nullptr;
  std::unique_ptr<CPDFObject> copy(static_cast<CPDFObject*>(CopyKeepingReferences(value)));
  if (!copy) ThrowPDF(kModule, method, CPDFException::kInternal, "CPDFObject::Duplicate()");
  return copy;
}

}  // namespace

std::vector<FilterStep> ReadFilterSteps(const CPDFStream& stream, const char* method) {
  std::vector<FilterStep> steps;
  ObjectTable* doc = stream.GetDoc();
  const CPDFObject* filter = stream.Get_Filter();
  // No Filter entry, or a Null one, gives an empty chain.
  if (!filter || filter->IsType(CPDFObject::kNull)) return steps;
  const CPDFObject* parms = stream.Get_DecodeParms();
  if (filter->IsType(CPDFObject::kName)) {
    steps.push_back({NameOf(filter, method), CopyParms(parms, method)});
    return steps;
  }
  if (!filter->IsType(CPDFObject::kArray)) FailType(method, filter);
  const auto* names = static_cast<const CPDFArray*>(filter);
  const CPDFArray* parmsArray = nullptr;
  // Parameters are paired with names by index. For Filter [/ASCII85Decode /FlateDecode] and
  // DecodeParms [null <<...>>], the first step gets none and the second gets a copy of the
  // dictionary. A shorter array leaves the later steps without parameters.
  if (parms && parms->IsType(CPDFObject::kArray)) {
    parmsArray = static_cast<const CPDFArray*>(parms);
  } else if (parms && parms->IsType(CPDFObject::kDict) && names->Count() == 1) {
    // One filter in an array with its parameters not in one: read as meant.
    steps.push_back({NameOf(names->GetObj(doc, 0), method), CopyParms(parms, method)});
    return steps;
  } else if (parms && !parms->IsType(CPDFObject::kNull)) {
    FailType(method, parms);
  }
  for (int32_t i = 0; i < names->Count(); ++i) {
    const CPDFObject* p = parmsArray && i < parmsArray->Count() ? parmsArray->GetObj(doc, i) : nullptr;
    steps.push_back({NameOf(names->GetObj(doc, i), method), CopyParms(p, method)});
  }
  return steps;
}

// The dictionary's values are deleted here before the entry is erased, so removing a key frees its
// value.
void DropEntry(CPDFDict& dict, const char* key) {
  auto entry = dict.FindKey(key);
  if (entry == dict.end()) return;
  delete entry->value;
  dict.Erase(entry);
}

// from lets a caller keep only the steps not yet applied: steps [ASCII85Decode, FlateDecode] with
// from 1 store Filter [/FlateDecode]. When from is at or past the end, both entries are simply
// removed.
void StoreFilterSteps(CPDFStream& stream, const std::vector<FilterStep>& steps, size_t from) {
  DropEntry(stream, "Filter");
  DropEntry(stream, "DecodeParms");
  if (from >= steps.size()) return;
  auto names = std::make_unique<CPDFArray>();
  auto parms = std::make_unique<CPDFArray>();
  bool anyParms = false;
  bool ok = true;
  for (size_t i = from; i < steps.size() && ok; ++i) {
    const std::string& name = steps[i].name;
    ok = names->Push_Back(nullptr, new CPDFName(name.c_str(), static_cast<int32_t>(name.size())));
    // Null fills the slot of a step without parameters, keeping DecodeParms aligned with Filter.
    CPDFAtom* p = steps[i].parms ? CopyKeepingReferences(steps[i].parms.get()) : new CPDFNull;
    ok = ok && p && parms->Elements::Push_Back(p);
    if (!ok) delete p;
    anyParms = anyParms || steps[i].parms;
  }
  ok = ok && stream.Set_Filter(names.release());
  // DecodeParms is written only when some step had parameters; otherwise the array of Nulls is
  // freed with its unique_ptr.
  if (ok && anyParms) ok = stream.Set_DecodeParms(parms.release());
  // Any failed push, copy or set raises Internal Error.
  if (!ok) ThrowPDF(kModule, "DecodeAllFilter", CPDFException::kInternal, "CPDFStream::Set_Filter()");
}

}  // namespace koyo
