/*
 * Applies a ClassRules table: checks a value's type name, numbered type and required entries,
 * realizes its entries, and writes the type entries of a new structure.
 */
#include "koyo/structure/StructRules.h"

#include <new>
#include <string_view>

#include "koyo/object/CPDFInt.h"
#include "koyo/object/CPDFName.h"
#include "koyo/object/CPDFNumber.h"

namespace koyo {

bool IsNumberOf(const CPDFObject* value, int32_t number) {
  auto* n = dynamic_cast<const CPDFNumber*>(value);
  // Both readings must agree, so 2.5 fails as 2 even when its integer reading is 2.
  return n && n->GetInt() == number && n->GetReal() == static_cast<float>(number);
}

bool PassesRules(ObjectTable* doc, CPDFObject* value, const ClassRules& rules) {
  auto* dict = dynamic_cast<const CPDFDict*>(value);
  if (!dict) return false;
  if (rules.typeKey) {
    CPDFObject* type = dict->GetValue(doc, rules.typeKey);
    // An absent type passes only when typeRequired is false; a present one must be a name equal to
    // typeName.
    if (type || rules.typeRequired) {
      auto* name = dynamic_cast<CPDFName*>(type);
      if (!name || std::string_view(name->c_str()) != rules.typeName) return false;
    }
  }
  if (rules.numberKey && !IsNumberOf(dict->GetValue(doc, rules.numberKey), rules.number)) return false;
  for (const CheckRule& check : rules.checks) {
    if (!EntryHasType(doc, *dict, check.key, check.mask)) return false;
  }
  return !rules.extra || rules.extra(doc, *dict);
}

void RealizeByRules(ObjectTable* doc, CPDFDict& dict, const ClassRules& rules) {
  if (rules.numberKey) {
    // The numbered type is stored anew as an integer before the other rows, replacing the value
    // that passed the check.
    auto* number = new CPDFInt(rules.number);
    if (!dict.SetValue(doc, rules.numberKey, number)) FailStruct();
  }
  RealizeEntries(doc, dict, rules.realize);
  if (rules.after) rules.after(doc, dict);
}

bool WriteType(CPDFDict& dict, const ClassRules& rules) {
  if (rules.typeKey && !StoreName(dict, rules.typeKey, CPDFName(rules.typeName))) return false;
  if (rules.numberKey) {
    auto* number = new (std::nothrow) CPDFInt(rules.number);
    if (!number || !dict.Insert(rules.numberKey, number)) return false;
  }
  return true;
}

}  // namespace koyo
