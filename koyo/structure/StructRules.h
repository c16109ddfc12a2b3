// Wrapper classes written as rule tables: what a class's check looks at (its
// type entry and the entries that must be present), which entries its Realize
// turns into structures, and the roots a family of such classes derives from.
// A class states its rules once; Verify, Realize, Create and SetType follow
// from them and from its base's.
#pragma once
#include <cstdint>
#include <span>
#include <type_traits>

#include "koyo/object/CPDFArray.h"
#include "koyo/object/CPDFDict.h"
#include "koyo/object/CPDFStream.h"
#include "koyo/structure/CPDFDataStruct.h"
#include "koyo/structure/CPDFDocStruct.h"
#include "koyo/structure/CPDFResource.h"
#include "koyo/structure/StructAccess.h"
#include "koyo/structure/StructRealize.h"
#include "koyo/structure/StructVerify.h"

namespace koyo {

// An entry that must be present (resolved) and carry a bit of mask.
struct CheckRule {
  const char* key;
  int32_t mask;
};

struct ClassRules {
  // The type entry (Type, Subtype, S, FT...) and the name it must hold.
  const char* typeKey = nullptr;
  const char* typeName = nullptr;
  // False: an absent type entry passes (a present one must still match).
  bool typeRequired = true;
  // A numbered type (ShadingType 2...): the entry must be a number equal to
  // number, and Realize stores it anew as an integer. Null: none.
  const char* numberKey = nullptr;
  int32_t number = 0;
  std::span<const CheckRule> checks = {};
  std::span<const EntryRule> realize = {};
  // A check the rows above cannot say, or null.
  bool (*extra)(ObjectTable* doc, const CPDFDict& dict) = nullptr;
  // A realization step the rows cannot say (a walk), run after them; throws
  // to fail. Null: none.
  void (*after)(ObjectTable* doc, CPDFDict& dict) = nullptr;
};

// The rules' own part of a check (the base's is the caller's).
bool PassesRules(ObjectTable* doc, CPDFObject* value, const ClassRules& rules);
// The numbered type, then each realize row, in order. Throws to fail.
void RealizeByRules(ObjectTable* doc, CPDFDict& dict, const ClassRules& rules);
// Stores the type entries the rules name: the type name, the number.
bool WriteType(CPDFDict& dict, const ClassRules& rules);
// A number equal to value in both its integer and its float.
bool IsNumberOf(const CPDFObject* value, int32_t number);

// The root of a family of dictionary or stream wrappers: the header (document
// structure or data structure) and the value class. Its check takes every
// value of the value class; it realizes nothing.
template <class Header, class Value>
class StructRoot : public Header, public Value {
public:
  // The type bit of the value class.
  static constexpr int32_t kValueType = std::is_same_v<Value, CPDFStream>  ? CPDFObject::kStream
                                        : std::is_same_v<Value, CPDFArray> ? CPDFObject::kArray
                                                                           : CPDFObject::kDict;
  static bool Verify(ObjectTable*, CPDFObject* value) { return value && value->IsType(kValueType); }
  bool Create(ObjectTable* doc) {
    SetDoc(doc);
    return true;
  }
  ObjectTable* GetDoc() const { return Header::GetDoc(); }
  // A stream keeps its own document pointer too; both are kept equal.
  void SetDoc(ObjectTable* doc) {
    Header::SetDoc(doc);
    if constexpr (std::is_same_v<Value, CPDFStream>) Value::SetDoc(doc);
  }

protected:
  template <class... Args>
  explicit StructRoot(Args... args) : Header(args...) {}
  void RealizeBody(ObjectTable* doc) {
    if constexpr (std::is_same_v<Value, CPDFStream>) Value::SetDoc(doc);
  }
};

using DocDict = StructRoot<CPDFDocStruct, CPDFDict>;
using DataDict = StructRoot<CPDFDataStruct, CPDFDict>;
using DocStream = StructRoot<CPDFDocStruct, CPDFStream>;
using DataStream = StructRoot<CPDFDataStruct, CPDFStream>;

// The root of the resource classes of one category.
template <class Value, int32_t Category>
class ResourceRoot : public StructRoot<CPDFResource, Value> {
protected:
  ResourceRoot() : StructRoot<CPDFResource, Value>(Category) {}
};

}  // namespace koyo

// Inside a class Class built on Base by its rules (Class::Rules(), defined
// with the class): the check (Base's, then the rules'), Realize (Base's
// entries, then the rules'), SetType and the class's static type name.
// KOYO_RULED adds Create (Base's, then the type entries).
#define KOYO_RULED_CORE(Class, Base)                                                               \
public:                                                                                            \
  static const ::koyo::ClassRules& Rules();                                                        \
  static bool Verify(::koyo::ObjectTable* doc, ::koyo::CPDFObject* value) {                        \
    return Base::Verify(doc, value) && ::koyo::PassesRules(doc, value, Rules());                   \
  }                                                                                                \
  bool Realize(::koyo::ObjectTable* doc, ::koyo::CPDFObject* value) noexcept {                     \
    return ::koyo::RealizeStruct(*this, doc, value, [&] { RealizeBody(doc); });                    \
  }                                                                                                \
  bool SetType() { return ::koyo::WriteType(*this, Rules()); }                                     \
  static const ::koyo::CPDFName& TypeName() {                                                      \
    static const ::koyo::CPDFName name(Rules().typeName ? Rules().typeName : "");                  \
    return name;                                                                                   \
  }                                                                                                \
                                                                                                   \
protected:                                                                                         \
  void RealizeBody(::koyo::ObjectTable* doc) {                                                     \
    Base::RealizeBody(doc);                                                                        \
    ::koyo::RealizeByRules(doc, *this, Rules());                                                   \
  }                                                                                                \
                                                                                                   \
public:

#define KOYO_RULED(Class, Base) \
  KOYO_RULED_CORE(Class, Base)  \
  bool Create(::koyo::ObjectTable* doc) { return Base::Create(doc) && SetType(); }

// The rules of Class, in its source file.
#define KOYO_RULES(Class, ...)                      \
  const ::koyo::ClassRules& Class::Rules() {        \
    static const ::koyo::ClassRules rules{__VA_ARGS__}; \
    return rules;                                   \
  }
