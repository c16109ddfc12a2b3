/*
 * Tests of the PDF value classes: validity and order of indirect references, the type code, name
 * and starting flags of each object class, where a deleted value's memory goes, integer and float
 * handling in numbers, and string bytes with the literal flag. Each test builds values directly
 * and checks them through public accessors. The block test reads the platform small-block pool, so
 * it is skipped when values are plain allocations.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "koyo/object/CPDFArray.h"
#include "koyo/object/CPDFBool.h"
#include "koyo/object/CPDFDict.h"
#include "koyo/object/CPDFInt.h"
#include "koyo/object/CPDFName.h"
#include "koyo/object/CPDFNull.h"
#include "koyo/object/CPDFNumber.h"
#include "koyo/object/CPDFObjRef.h"
#include "koyo/object/CPDFReal.h"
#include "koyo/object/CPDFString.h"
#include "koyo/object/CPDFText.h"
#include "koyo/platform/SmallBlocks.h"

namespace koyo {
namespace {

// A default reference, or one with a negative number or generation, is invalid. Order compares the
// number first and then the generation, so (5,0) < (5,1) < (6,0), and (6,0) is not below (5,1).
TEST(CPDFObjRef, ValidityEqualityAndOrder) {
  CPDFObjRef none;
  EXPECT_FALSE(none.IsValid());
  EXPECT_FALSE(CPDFObjRef(-1, 0).IsValid());
  EXPECT_FALSE(CPDFObjRef(5, -1).IsValid());
  CPDFObjRef r(5, 0);
  EXPECT_TRUE(r.IsValid());
  EXPECT_EQ(r, CPDFObjRef(5, 0));
  EXPECT_NE(r, CPDFObjRef(5, 1));
  EXPECT_TRUE(r < CPDFObjRef(5, 1));
  EXPECT_TRUE(r < CPDFObjRef(6, 0));
  EXPECT_FALSE(CPDFObjRef(6, 0) < CPDFObjRef(5, 1));
  EXPECT_FALSE(r < CPDFObjRef(5, 0));
  EXPECT_TRUE(CPDFObjRef(-2, 0) < CPDFObjRef(0, 0));  // signed comparison
  CPDFObjRef copy;
  copy = r;
  EXPECT_EQ(copy, r);
  copy.Reset();
  EXPECT_FALSE(copy.IsValid());
  EXPECT_EQ(r.GetKind(), CPDFAtom::kKindReference);
  EXPECT_STREQ(r.GetKindName(), "Indirect Reference");
}

TEST(CPDFObject, TypeCodesNamesAndInitialFlags) {
  struct Case {
    std::unique_ptr<CPDFObject> obj;
    int32_t type;
    const char* name;
  };
  // Each case owns its object through unique_ptr, so the loop frees every object and every empty
  // copy.
  Case cases[] = {
      {std::make_unique<CPDFBool>(), 0x1, "Bool"},       {std::make_unique<CPDFNumber>(), 0x2, "Number"},
      {std::make_unique<CPDFInt>(), 0x4, "Integer"},     {std::make_unique<CPDFReal>(), 0x8, "Real"},
      {std::make_unique<CPDFString>(), 0x10, "String"},  {std::make_unique<CPDFText>(), 0x20, "Text"},
      {std::make_unique<CPDFName>(), 0x40, "Name"},      {std::make_unique<CPDFArray>(), 0x80, "Array"},
      {std::make_unique<CPDFDict>(), 0x100, "Dictionary"}, {std::make_unique<CPDFNull>(), 0x400, "Null"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.obj->GetType(), c.type) << c.name;
    EXPECT_STREQ(c.obj->GetTypeName(), c.name);
    EXPECT_EQ(c.obj->GetKind(), CPDFAtom::kKindObject);
    EXPECT_STREQ(c.obj->GetKindName(), "Object");
    // A freshly built object is not yet defined, and its copy, release and linearize flags all
    // start set.
    EXPECT_FALSE(c.obj->IsDefined());
    EXPECT_TRUE(c.obj->GetCopy());
    EXPECT_TRUE(c.obj->GetRelease());
    EXPECT_TRUE(c.obj->GetLinearize());
    // Empty copies keep the class.
    std::unique_ptr<CPDFObject> empty(c.obj->MakeEmpty());
    EXPECT_EQ(empty->GetType(), c.type);
    // The mask 0xE covers the codes 0x2, 0x4 and 0x8, so only Number, Integer and Real count as
    // any number: Bool gives 0x1 & 0xE = 0, which must mean false.
    EXPECT_EQ(c.obj->IsType(CPDFObject::kAnyNumber), (c.type & 0xE) != 0);
  }
}

// A value deleted through its base gives its block back to the lists of its
// own class's size: the next block of that size is the same memory. A block
// filed under another size would later serve a larger object.
TEST(CPDFAtom, AValueDeletedThroughItsBaseGivesBackABlockOfItsOwnSize) {
  if (!platform::kSmallBlocksPooled) GTEST_SKIP() << "each value is a plain allocation under the address sanitizer";
  struct Case {
    const char* name;
    size_t size;
    std::function<CPDFAtom*()> make;
  };
  const Case cases[] = {
      {"integer", sizeof(CPDFInt), [] { return new CPDFInt(7); }},
      {"real", sizeof(CPDFReal), [] { return new CPDFReal(1.5f); }},
      {"name", sizeof(CPDFName), [] { return new CPDFName("Font"); }},
      {"string", sizeof(CPDFString), [] { return new CPDFString("text"); }},
      {"text", sizeof(CPDFText), [] { return new (std::nothrow) CPDFText("text"); }},
      {"array", sizeof(CPDFArray), [] { return new CPDFArray; }},
      {"dictionary", sizeof(CPDFDict), [] { return new CPDFDict; }},
      {"reference", sizeof(CPDFObjRef), [] { return new CPDFObjRef(3, 0); }},
      {"boolean", sizeof(CPDFBool), [] { return new CPDFBool(true); }},
      {"null", sizeof(CPDFNull), [] { return new CPDFNull; }},
  };
  // The check expects the pool to hand out the block it was just given first, so taking c.size
  // bytes right after the delete returns the freed address.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The size must be within the small-block limit, so that both the delete and TakeSmallBlock go
    // through the pool.
    ASSERT_LE(c.size, platform::kMaxSmallBlock);
    CPDFAtom* value = c.make();
    void* block = value;
    delete value;
    void* next = platform::TakeSmallBlock(c.size);
    EXPECT_EQ(next, block);
    // Returning the taken block leaves the pool as it was before the next case runs.
    platform::GiveSmallBlock(next, c.size);
  }
}

// The integer part is truncated toward zero, so -3.7 gives -3; SetBoth sets the two parts
// independently, so 2 and 2.9 can coexist.
TEST(CPDFNumber, KeepsIntegerAndFloat) {
  CPDFNumber a(-3.7f);
  EXPECT_EQ(a.GetInt(), -3);
  EXPECT_FLOAT_EQ(a.GetReal(), -3.7f);
  CPDFNumber b(int32_t{7});
  EXPECT_EQ(b.GetInt(), 7);
  EXPECT_FLOAT_EQ(b.GetReal(), 7.0f);
  b.SetBoth(2, 2.9f);
  EXPECT_EQ(b.GetInt(), 2);
  EXPECT_FLOAT_EQ(b.GetReal(), 2.9f);
  // Floats beyond the integer range are held at its limits instead of overflowing.
  EXPECT_EQ(CPDFNumber(1e20f).GetInt(), 2147483647);
  // The lower limit -2147483648 is written as -2147483647 - 1 because the literal 2147483648 does
  // not fit in an int.
  EXPECT_EQ(CPDFNumber(-1e20f).GetInt(), -2147483647 - 1);
  EXPECT_EQ(CPDFNumber::Truncate(std::nan("")), 0);
}

// The length of 3 keeps the embedded NUL. A duplicate made with two null arguments carries both
// the bytes and the cleared literal flag, and a text duplicate keeps the kText type.
TEST(CPDFString, BytesWithNulAndLiteralFlag) {
  CPDFString s("a\0b", 3);
  EXPECT_EQ(s.Length(), 3);
  EXPECT_TRUE(s.IsLiteral());
  s.SetLiteral(false);
  std::unique_ptr<CPDFObject> copy(s.Duplicate(nullptr, nullptr));
  auto* c = dynamic_cast<CPDFString*>(copy.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(std::string(c->c_str(), c->Length()), std::string("a\0b", 3));
  EXPECT_FALSE(c->IsLiteral());
  CPDFText t("x");
  std::unique_ptr<CPDFObject> tc(t.Duplicate(nullptr, nullptr));
  EXPECT_EQ(tc->GetType(), CPDFObject::kText);
}

}  // namespace
}  // namespace koyo
