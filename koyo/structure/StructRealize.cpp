/*
 * Implements the failure throw, the per-thread stack of values being realized that finds loops and
 * bounds nesting, the number and text makers, and the rule-driven realization of entries.
 */
#include "koyo/structure/StructRealize.h"

#include <algorithm>
#include <vector>

#include "koyo/object/CPDFInt.h"
#include "koyo/object/CPDFReal.h"
#include "koyo/object/CPDFText.h"

namespace koyo {

void FailStruct() { throw StructFailure{}; }

namespace detail {
namespace {
// Per thread: realizations of different documents may run side by side.
thread_local std::vector<const CPDFObject*> underWay;
}  // namespace

// Refuses once kMaxRealizeDepth values are under way, so the 257th nested realization fails; a
// refused value is not pushed, and RealizeScope then skips LeaveRealize.
bool EnterRealize(const CPDFObject* value) {
  if (static_cast<int32_t>(underWay.size()) >= kMaxRealizeDepth) return false;
  underWay.push_back(value);
  return true;
}

void LeaveRealize() { underWay.pop_back(); }

// A linear search over a stack of at most kMaxRealizeDepth values.
bool IsRealizing(const CPDFObject* value) {
  return std::find(underWay.begin(), underWay.end(), value) != underWay.end();
}
}  // namespace detail

namespace {
template <class N>
CPDFObject* MakeNumber(CPDFObject* value) {
  auto* number = dynamic_cast<CPDFNumber*>(value);
  if (!number) return nullptr;
  auto* made = new N;
  // Both readings are copied as they are, whatever N is.
  made->SetBoth(number->GetInt(), number->GetReal());
  return made;
}
}  // namespace

CPDFObject* MakeInt(ObjectTable*, CPDFObject* value) { return MakeNumber<CPDFInt>(value); }

CPDFObject* MakeReal(ObjectTable*, CPDFObject* value) { return MakeNumber<CPDFReal>(value); }

CPDFObject* MakeText(ObjectTable*, CPDFObject* value) {
  auto* string = dynamic_cast<CPDFString*>(value);
  if (!string) return nullptr;
  auto* made = new CPDFText;
  if (!made->Assign(string->c_str(), string->Length())) {
    delete made;
    FailStruct();
  }
  made->SetLiteral(string->IsLiteral());
  return made;
}

void RealizeRule(ObjectTable* doc, CPDFDict& dict, const EntryRule& rule) {
  // The per-element or per-value form applies only when the entry has the matching kind; otherwise
  // the entry itself is realized, except that a kEachValue rule on a non-dictionary does nothing.
  if (rule.mask & (kEachElement | kEachValue)) {
    CPDFObject* value = dict.GetValue(doc, rule.key);
    if (!value) {
      // A present key that cannot be resolved fails here, whereas RealizeEntry also excuses free
      // objects and kUnreadableIsAbsent.
      if (dict.HasKey(rule.key)) FailStruct();
      return;
    }
    if ((rule.mask & kEachElement) && value->IsType(CPDFObject::kArray)) {
      RealizeElements(doc, *static_cast<CPDFArray*>(value), rule.mask, rule.make);
      return;
    }
    if (rule.mask & kEachValue) {
      if (value->IsType(CPDFObject::kDict)) RealizeValues(doc, *static_cast<CPDFDict*>(value), rule.mask, rule.make);
      return;
    }
  }
  RealizeEntry(doc, dict, rule.key, rule.mask, rule.make);
}

void RealizeEntries(ObjectTable* doc, CPDFDict& dict, std::initializer_list<EntryRule> rules) {
  for (const EntryRule& rule : rules) RealizeRule(doc, dict, rule);
}

void RealizeEntries(ObjectTable* doc, CPDFDict& dict, std::span<const EntryRule> rules) {
  for (const EntryRule& rule : rules) RealizeRule(doc, dict, rule);
}

bool RealizeKey(ObjectTable* doc, CPDFDict& dict, const char* key, int32_t mask, MakeFn make) noexcept {
  try {
    RealizeEntry(doc, dict, key, mask, make);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace koyo
