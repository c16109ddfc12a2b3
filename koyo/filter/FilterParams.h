// Reading the entries of a filter's parameters and of an image dictionary:
// numbers, booleans and names, resolved through the document, with the
// failure of the running filter for a value of the wrong kind.
#pragma once
#include <cstdint>

namespace koyo {

class CPDFDict;
class CPDFObject;
class FilterCall;
class ObjectTable;

// The value under key (resolved), or null when dict is null or has none.
const CPDFObject* ParamValue(const CPDFDict* dict, ObjectTable* doc, const char* key);
// An integer entry; fallback when missing. A value that is not a number
// raises Invalid Format "typecheck: <type>".
int32_t IntParam(const CPDFDict* dict, ObjectTable* doc, const char* key, int32_t fallback, const FilterCall& call);
// A boolean entry, with the same rule.
bool BoolParam(const CPDFDict* dict, ObjectTable* doc, const char* key, bool fallback, const FilterCall& call);

}  // namespace koyo
