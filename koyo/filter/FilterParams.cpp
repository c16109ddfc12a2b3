/*
 * Reads typed filter parameters. ParamValue resolves an entry through doc and treats a Null object
 * like a missing key, so a key set to null gives the fallback. IntParam and BoolParam then check
 * the value's kind and raise a wrong kind through the running call.
 */
#include "koyo/filter/FilterParams.h"

#include "koyo/filter/FilterCall.h"
#include "koyo/object/CPDFBool.h"
#include "koyo/object/CPDFDict.h"
#include "koyo/object/CPDFNumber.h"

namespace koyo {

const CPDFObject* ParamValue(const CPDFDict* dict, ObjectTable* doc, const char* key) {
  if (!dict) return nullptr;
  const CPDFObject* value = dict->GetValue(doc, key);
  // Mapping Null to null here lets both readers fall back with one test.
  if (value && value->IsType(CPDFObject::kNull)) return nullptr;
  return value;
}

int32_t IntParam(const CPDFDict* dict, ObjectTable* doc, const char* key, int32_t fallback,
                 const FilterCall& call) {
  const CPDFObject* value = ParamValue(dict, doc, key);
  if (!value) return fallback;
  if (!value->IsType(CPDFObject::kAnyNumber)) {
    call.FailFormat(CPDFException::kInvalidFormat, "typecheck: %s", value->GetTypeName());
  }
  // Reached only with a number, since FailFormat does not return.
  return static_cast<const CPDFNumber*>(value)->GetInt();
}

bool BoolParam(const CPDFDict* dict, ObjectTable* doc, const char* key, bool fallback, const FilterCall& call) {
  const CPDFObject* value = ParamValue(dict, doc, key);
  if (!value) return fallback;
  if (!value->IsType(CPDFObject::kBool)) {
    call.FailFormat(CPDFException::kInvalidFormat, "typecheck: %s", value->GetTypeName());
  }
  // Reached only with a boolean, since FailFormat does not return.
  return static_cast<const CPDFBool*>(value)->GetValue();
}

}  // namespace koyo
