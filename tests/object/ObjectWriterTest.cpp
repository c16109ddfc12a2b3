/*
 * Checks the exact text WriteObject gives for each object class, the encryption of strings under
 * an ObjectKey built with test::ToyCipherFactory, and a randomized round trip. ValueGenerator
 * builds seeded random trees of every class. Each tree is written, parsed back, compared with
 * SameValue and written again, and the second text must equal the first. The round trip runs once
 * without a key and once with one, so encryption must leave values and text unchanged. Last, every
 * byte value is pushed through both string forms and a name.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "SyntaxTestUtil.h"
#include "koyo/object/CPDFArray.h"
#include "koyo/object/CPDFBool.h"
#include "koyo/object/CPDFDict.h"
#include "koyo/object/CPDFInt.h"
#include "koyo/object/CPDFName.h"
#include "koyo/object/CPDFNull.h"
#include "koyo/object/CPDFNumber.h"
#include "koyo/object/CPDFReal.h"
#include "koyo/object/CPDFString.h"
#include "koyo/object/CPDFText.h"

namespace koyo {
namespace {

using test::Parse;
using test::Written;

// A number read from text is written back with its value, while one set by the program is written
// from its stored value alone.
TEST(ObjectWriterTest, ExactTextOfEachClass) {
  EXPECT_EQ(Written(Parse("7").get()), "7");
  EXPECT_EQ(Written(Parse("1.5").get()), "1.5");
  // A number read from text is written back with its value: beyond 32767
  // its integer alone would change it, so the text read is kept.
  EXPECT_EQ(Written(Parse("100000.5").get()), "100000.5");
  EXPECT_EQ(Written(Parse("-32767.25").get()), "-32767.25");
  EXPECT_EQ(Written(Parse("-32768.25").get()), "-32768.25");
  EXPECT_EQ(Written(Parse("77777777777777777").get()), "77777777777777777");
  EXPECT_EQ(Written(Parse("12.3456789").get()), "12.3456789");
  EXPECT_EQ(Written(Parse("100000").get()), "100000");
  CPDFNumber changed;
  changed.SetBoth(5, 5.0f);
  // After SetBoth the number is written from its values, as "5", not "5.0".
  EXPECT_EQ(Written(&changed), "5");
  EXPECT_EQ(Written(Parse("2.9").get()), "2.9");
  CPDFReal real(100000.5f);
  EXPECT_EQ(Written(&real), "100000.5");
  CPDFReal third(1.0f / 3);
  // A real that has no exact short form is written with six decimal places.
  EXPECT_EQ(Written(&third), "0.333333");
  CPDFInt integer(-42);
  EXPECT_EQ(Written(&integer), "-42");
  CPDFInt big(123456789);
  EXPECT_EQ(Written(&big), "123456789");

  CPDFName spaced("A B");
  // Names escape a byte as '#' followed by two uppercase hex digits. The empty name is a lone
  // slash. Delimiters, '#', '%' and bytes from 0x7F up are escaped, while '~' and '!' stay plain.
  EXPECT_EQ(Written(&spaced), "/A#20B");
  CPDFName empty;
  EXPECT_EQ(Written(&empty), "/");
  CPDFName delims("#%()/<>[]{}~!\x7f\x80");
  EXPECT_EQ(Written(&delims), "/#23#25#28#29#2F#3C#3E#5B#5D#7B#7D~!#7F#80");

  CPDFString bytes("\x00(\xFF", 3);
  // The literal form escapes '(' with a backslash and other unprintable bytes as three octal
  // digits; the hex form uses uppercase digits.
  EXPECT_EQ(Written(&bytes), "(\\000\\(\\377)");
  bytes.SetLiteral(false);
  EXPECT_EQ(Written(&bytes), "<0028FF>");
  CPDFString escapes("\b\t\n\f\r\\)\x1f\x7f ~");
  // \b, \t, \n, \f and \r get their letter escapes, backslash and ')' are escaped, and 0x1F and
  // 0x7F take octal.
  EXPECT_EQ(Written(&escapes), "(\\b\\t\\n\\f\\r\\\\\\)\\037\\177 ~)");

  CPDFText unicode("\xFE\xFF\x00\x41", 4);
  // Text that starts with FE FF is written in hex.
  EXPECT_EQ(Written(&unicode), "<FEFF0041>");
  CPDFText plain("Hi");
  plain.SetLiteral(false);  // the content decides, not the flag
  EXPECT_EQ(Written(&plain), "(Hi)");

  CPDFDict dict;
  EXPECT_EQ(Written(&dict), "<<\r\n>>");
  dict.Insert("Type", new CPDFName("XObject"));
  dict.Insert("Length", new CPDFInt(12));
  // Each entry sits on its own CRLF line with a space before the value, and Length comes before
  // Type although Type was inserted first.
  EXPECT_EQ(Written(&dict), "<<\r\n/Length 12\r\n/Type /XObject\r\n>>");

  CPDFObjRef ref(12, 0);
  EXPECT_EQ(Written(&ref), "12 0 R");

  CPDFArray array;
  EXPECT_EQ(Written(&array), "[]");
  array.Push_Back(new CPDFBool(true));
  array.Push_Back(new CPDFNull);
  array.Push_Back(new CPDFObjRef(3, 1));
  array.Push_Back(new CPDFBool(false));
  // Array elements are separated by single spaces, with no space inside the brackets.
  EXPECT_EQ(Written(&array), "[true null 3 1 R false]");
}

TEST(ObjectWriterTest, EncryptsCopiesOfStringsOnly) {
  test::ToyCipherFactory factory;
  const uint8_t docKey[5] = {1, 2, 3, 4, 5};
  // Bytes 5 to 7 of the key hold the object number low byte first (0x56 then 0x12 at 7), and bytes
  // 8 and 9 the generation (0x89, 0x07).
  ObjectKey key = ObjectKey::Make(docKey, 0x123456, 0x0789, &factory);
  EXPECT_EQ(key.bytes[5], 0x56);
  EXPECT_EQ(key.bytes[7], 0x12);
  EXPECT_EQ(key.bytes[8], 0x89);
  EXPECT_EQ(key.bytes[9], 0x07);

  CPDFArray array;
  array.Push_Back(new CPDFString("secret"));
  array.Push_Back(new CPDFString("secret"));
  array.Push_Back(new CPDFName("secret"));
  std::string text = Written(&array, &key);
  // Only one "secret" is left in the output, the name's, right after its slash; both strings are
  // written encrypted.
  EXPECT_EQ(text.find("secret"), text.rfind("/secret") + 1);  // only the name stays plain
  // Encryption changes only the written copy; the array's own string keeps its plain bytes.
  EXPECT_STREQ(static_cast<CPDFString*>(array.GetAt(0))->c_str(), "secret");

  // Each string gets a fresh cipher: both encrypt alike and both read back.
  auto back = Parse(text, nullptr, &key);
  auto& values = static_cast<CPDFArray&>(*back);
  EXPECT_STREQ(static_cast<CPDFString*>(values.GetAt(0))->c_str(), "secret");
  EXPECT_STREQ(static_cast<CPDFString*>(values.GetAt(1))->c_str(), "secret");

  // A key without a cipher factory fails instead of writing plain text.
  ObjectKey bare = ObjectKey::Make(docKey, 1, 0, nullptr);
  StrSave out;
  ASSERT_TRUE(out.Open());
  EXPECT_THROW(WriteObject(out, &array, &bare), CPDFException);
}

// ---- Round trip over generated values ----

class ValueGenerator {
public:
  // A fixed seed makes every run produce the same sequence of values.
  explicit ValueGenerator(uint32_t seed) : rng_(seed) {}

  CPDFAtom* Any(int depth) {
    // At depth 0 only picks 0 to 7, the scalars and references, are possible. Above it, picks 8
    // and 9 give arrays and 10 a dictionary, so arrays come twice as often.
    int pick = Uniform(0, depth > 0 ? 10 : 7);
    switch (pick) {
      case 0: return new CPDFBool(Uniform(0, 1) == 1);
      case 1: return new CPDFInt(static_cast<int32_t>(rng_()));
      // Integers in ±1000000 divided by 1000 give reals in ±1000 with at most three decimals.
      case 2: return new CPDFReal(static_cast<float>(Uniform(-1000000, 1000000) / 1000.0));
      case 3: return new CPDFNull;
      case 4: return Name();
      case 5: {
        auto* s = new CPDFString;
        std::string b = Bytes(0, 40, 0);
        s->Assign(b.data(), static_cast<int32_t>(b.size()));
        s->SetLiteral(Uniform(0, 1) == 1);
        return s;
      }
      case 6: {
        auto* t = new CPDFText;
        // About half the texts start with the FE FF marker, so both written forms of CPDFText are
        // met.
        std::string b = (Uniform(0, 1) ? std::string("\xFE\xFF") : std::string()) + Bytes(0, 20, 0);
        t->Assign(b.data(), static_cast<int32_t>(b.size()));
        return t;
      }
      case 7: return new CPDFObjRef(Uniform(0, 100000), Uniform(0, 65535));
      case 8:
      case 9: {
        auto* a = new CPDFArray;
        // Each child gets one level less depth, so nesting ends at the depth passed to the first
        // call.
        for (int i = Uniform(0, 5); i > 0; --i) a->Push_Back(Any(depth - 1));
        return a;
      }
      default: {
        auto* d = new CPDFDict;
        for (int i = Uniform(0, 5); i > 0; --i) {
          std::unique_ptr<CPDFName> key(Name());
          d->Insert(*key, Any(depth - 1));
        }
        return d;
      }
    }
  }

  // Names hold any byte but NUL.
  CPDFName* Name() {
    std::string b = Bytes(1, 12, 1);  // the empty name is written as a lone slash, which reads as a fault
    return new CPDFName(b.data(), static_cast<int32_t>(b.size()));
  }

private:
  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  // The length is uniform in [minLen, maxLen] and each byte uniform in [lowest, 255]; a lowest of
  // 1 keeps NUL out.
  std::string Bytes(int minLen, int maxLen, int lowest) {
    std::string s(static_cast<size_t>(Uniform(minLen, maxLen)), '\0');
    for (char& c : s) c = static_cast<char>(Uniform(lowest, 255));
    return s;
  }
  std::mt19937 rng_;
};

// Values equal as PDF values: numbers of any class by both numbers, text
// strings by the form they are written in.
::testing::AssertionResult SameValue(const CPDFAtom* a, const CPDFAtom* b) {
  using R = ::testing::AssertionResult;
  if (!a || !b) return a == b ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "null";
  if (a->IsReference() != b->IsReference()) return ::testing::AssertionFailure() << "kind";
  if (a->IsReference()) {
    return *static_cast<const CPDFObjRef*>(a) == *static_cast<const CPDFObjRef*>(b)
               ? ::testing::AssertionSuccess()
               : R(false) << "reference";
  }
  const auto* x = static_cast<const CPDFObject*>(a);
  const auto* y = static_cast<const CPDFObject*>(b);
  // Numbers of any class match on both integer and real, so a CPDFInt equals the CPDFNumber that
  // reading its text gives.
  if (x->IsType(CPDFObject::kAnyNumber) && y->IsType(CPDFObject::kAnyNumber)) {
    const auto* m = static_cast<const CPDFNumber*>(x);
    const auto* n = static_cast<const CPDFNumber*>(y);
    if (m->GetInt() == n->GetInt() && m->GetReal() == n->GetReal()) return ::testing::AssertionSuccess();
    return R(false) << "number " << m->GetInt() << "/" << m->GetReal() << " vs " << n->GetInt() << "/" << n->GetReal();
  }
  // A string or text compares by bytes and length with the string read back. The literal flag is
  // checked only for plain strings, since the content of a CPDFText decides its form.
  if (x->IsType(CPDFObject::kString | CPDFObject::kText) && y->IsType(CPDFObject::kString)) {
    const auto* s = static_cast<const CPDFString*>(x);
    const auto* t = static_cast<const CPDFString*>(y);
    if (s->Compare(*t) != 0 || s->Length() != t->Length()) return R(false) << "string bytes";
    if (x->GetType() == CPDFObject::kString && s->IsLiteral() != t->IsLiteral()) return R(false) << "string form";
    return ::testing::AssertionSuccess();
  }
  if (x->GetType() != y->GetType()) return R(false) << "type " << x->GetTypeName() << " vs " << y->GetTypeName();
  switch (x->GetType()) {
    case CPDFObject::kBool:
      return static_cast<const CPDFBool*>(x)->GetValue() == static_cast<const CPDFBool*>(y)->GetValue()
                 ? ::testing::AssertionSuccess()
                 : R(false) << "bool";
    case CPDFObject::kName: {
      const auto* s = static_cast<const CPDFName*>(x);
      const auto* t = static_cast<const CPDFName*>(y);
      return s->Length() == t->Length() && *s == *t ? ::testing::AssertionSuccess() : R(false) << "name";
    }
    case CPDFObject::kArray: {
      const auto* s = static_cast<const CPDFArray*>(x);
      const auto* t = static_cast<const CPDFArray*>(y);
      if (s->Count() != t->Count()) return R(false) << "array count";
      for (int32_t i = 0; i < s->Count(); ++i) {
        auto r = SameValue(s->GetAt(i), t->GetAt(i));
        if (!r) return r;
      }
      return ::testing::AssertionSuccess();
    }
    case CPDFObject::kDict: {
      const auto* s = static_cast<const CPDFDict*>(x);
      const auto* t = static_cast<const CPDFDict*>(y);
      // Both dictionaries are walked in step, so keys must come in the same order as well as
      // match.
      auto i = s->begin();
      auto j = t->begin();
      for (; i != s->end() && j != t->end(); ++i, ++j) {
        if (!(i->key == j->key)) return R(false) << "key";
        auto r = SameValue(i->value, j->value);
        if (!r) return r;
      }
      return i == s->end() && j == t->end() ? ::testing::AssertionSuccess() : R(false) << "dict size";
    }
    default:
      return ::testing::AssertionSuccess();  // null
  }
}

TEST(ObjectRoundTripTest, GeneratedValuesReadBackEqualAndRewriteIdentically) {
  test::ToyCipherFactory factory;
  const uint8_t docKey[5] = {9, 8, 7, 6, 5};
  ObjectKey key = ObjectKey::Make(docKey, 17, 0, &factory);
  // Both passes start a fresh generator with the same seed, so the plain pass and the encrypted
  // pass see the same 400 values.
  for (const ObjectKey* k : {static_cast<const ObjectKey*>(nullptr), static_cast<const ObjectKey*>(&key)}) {
    ValueGenerator gen(2024);
    for (int round = 0; round < 400; ++round) {
      std::unique_ptr<CPDFAtom> value(gen.Any(4));
      std::string text = test::Written(value.get(), k);
      std::unique_ptr<CPDFAtom> back;
      if (value->IsReference()) {
        StrLoad in;
        ASSERT_TRUE(in.Open(text.data(), static_cast<int64_t>(text.size())));
        // A reference on its own is read back with ReadRef.
        back = ReadRef(nullptr, in);
      } else {
        try {
          back = Parse(text + "\n", nullptr, k);  // a name needs a byte that ends it
        } catch (const CPDFException& e) {
          FAIL() << "round " << round << ": " << e.Module << " " << e.Factor << " reading " << text;
        }
      }
      ASSERT_TRUE(SameValue(value.get(), back.get())) << "round " << round << ": " << text;
      // Writing what was read must reproduce the first text byte for byte, string form included.
      EXPECT_EQ(test::Written(back.get(), k), text) << "round " << round;
    }
  }

  // Every byte value in both string forms, and every byte but NUL in a name.
  std::string all;
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  for (bool literal : {true, false}) {
    CPDFString s(all.data(), 256);
    s.SetLiteral(literal);
    auto back = Parse(Written(&s));
    EXPECT_TRUE(SameValue(&s, back.get()));
  }
  // The name starts at byte 1 to leave out NUL, and the space appended gives it the byte that ends
  // it.
  CPDFName name(all.data() + 1, 255);
  auto back = Parse(Written(&name) + " ");
  EXPECT_TRUE(SameValue(&name, back.get()));
}

}  // namespace
}  // namespace koyo
