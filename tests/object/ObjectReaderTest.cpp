/*
 * Drives the object reader through test::Parse and ParseFailure, and directly through ReadRef,
 * ReadName, ReadArray and ReadString over in-memory StrLoad inputs. Each test states what a piece
 * of text must read as, where the input must stand afterwards, or which CPDFException record
 * (module, method, type, factor) a failure must carry. Several tests repeat each case for every
 * buffer size from 1 to one past the text length. That way a token is tried both lying whole in
 * the buffer and split across refills. The two helpers check an object's class and pull out its
 * bytes, so that the cases fit in one line each.
 */
#include <gtest/gtest.h>

#include <string>

#include "SyntaxTestUtil.h"
#include "koyo/object/CPDFArray.h"
#include "koyo/object/CPDFBool.h"
#include "koyo/object/CPDFDict.h"
#include "koyo/object/CPDFName.h"
#include "koyo/object/CPDFNumber.h"
#include "koyo/object/CPDFString.h"

namespace koyo {
namespace {

using test::Parse;
using test::ParseFailure;
using test::Written;

// Flags through EXPECT_TRUE anything that is not a direct object of type kNumber, then hands it
// back as a CPDFNumber so a case can read GetInt and GetReal in one expression.
const CPDFNumber& AsNumber(const CPDFAtom* atom) {
  EXPECT_TRUE(atom && atom->IsObject() && static_cast<const CPDFObject*>(atom)->GetType() == CPDFObject::kNumber);
  return *static_cast<const CPDFNumber*>(atom);
}

// The dynamic_cast on a reference throws std::bad_cast for a class that is not a TempString<char>;
// both strings and names pass. Copying Length bytes rather than stopping at c_str keeps embedded
// NUL bytes in the comparison.
std::string Bytes(const CPDFObject& obj) {
  const auto& s = dynamic_cast<const TempString<char>&>(obj);
  return std::string(s.c_str(), static_cast<size_t>(s.Length()));
}

TEST(ObjectReaderTest, DictionariesArraysAndReferences) {
  auto obj = Parse("<</A 1/B[2 3]>>");
  ASSERT_TRUE(obj && obj->GetType() == CPDFObject::kDict);
  auto& dict = static_cast<CPDFDict&>(*obj);
  EXPECT_TRUE(dict.IsDefined());
  EXPECT_EQ(AsNumber(dict.GetValue(nullptr, "A")).GetInt(), 1);
  auto* b = dict.GetValue(nullptr, "B");
  ASSERT_TRUE(b && b->GetType() == CPDFObject::kArray);
  auto* arr = static_cast<CPDFArray*>(b);
  ASSERT_EQ(arr->Count(), 2);
  EXPECT_EQ(AsNumber(arr->GetAt(0)).GetInt(), 2);
  EXPECT_EQ(AsNumber(arr->GetAt(1)).GetInt(), 3);

  // A key given twice leaves one entry holding the later value; the comment and CRLF between the
  // two pairs are skipped as white space.
  obj = Parse("<< /Type /Page %c\r\n /Type /Pages >>");
  auto& twice = static_cast<CPDFDict&>(*obj);
  int entries = 0;
  for (auto it = twice.begin(); it != twice.end(); ++it) ++entries;
  EXPECT_EQ(entries, 1);
  EXPECT_EQ(Bytes(*twice.GetValue(nullptr, "Type")), "Pages");

  // "1 0 R" becomes one CPDFObjRef, so three tokens give two elements.
  obj = Parse("[1 0 R 2]");
  auto& refs = static_cast<CPDFArray&>(*obj);
  ASSERT_EQ(refs.Count(), 2);
  ASSERT_TRUE(refs.GetAt(0)->IsReference());
  EXPECT_EQ(*static_cast<CPDFObjRef*>(refs.GetAt(0)), CPDFObjRef(1, 0));
  EXPECT_EQ(AsNumber(refs.GetAt(1)).GetInt(), 2);

  // Without an R after them, the same leading numbers stay three plain numbers.
  obj = Parse("[1 0 2]");
  auto& nums = static_cast<CPDFArray&>(*obj);
  ASSERT_EQ(nums.Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(nums.GetAt(i)->IsReference());

  // A reference as a dictionary value, followed by a delimiter.
  obj = Parse("<</P 12 5 R/Q[]>>");
  CPDFObjRef ref;
  // For a reference value GetValue returns null and fills the out parameter; "/Q" right after R
  // acts as the delimiter that closes the reference.
  EXPECT_EQ(static_cast<CPDFDict&>(*obj).GetValue(nullptr, "P", &ref), nullptr);
  EXPECT_EQ(ref, CPDFObjRef(12, 5));
}

// The third Open argument sets the buffer size; with 2 bytes the look-ahead past "3 0" fails on
// "obj", and ReadRef must rewind to 0 rather than consume the numbers.
TEST(ObjectReaderTest, ReadRefLooksAheadOnly) {
  const std::string text = "3 0 obj";
  StrLoad in;
  ASSERT_TRUE(in.Open(text.data(), static_cast<int64_t>(text.size()), 2));
  EXPECT_EQ(ReadRef(nullptr, in), nullptr);
  EXPECT_EQ(in.Tell(), 0);
  const std::string ok = " 4 1 R x";
  // Reopening the same StrLoad resets it; leading white space before the object number is skipped.
  ASSERT_TRUE(in.Open(ok.data(), static_cast<int64_t>(ok.size())));
  auto ref = ReadRef(nullptr, in);
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(*ref, CPDFObjRef(4, 1));
}

// References and names are read straight from the buffer when they lie whole
// in it, and token by token otherwise: every buffer size must give the same
// value and leave the input at the same place.
TEST(ObjectReaderTest, ReferencesAndNamesAlikeInEveryBufferSize) {
  struct RefCase {
    std::string text;
    bool isRef;
    int32_t objNum;
    int32_t genNum;
    int64_t after;  // position after a reference (before: 0)
  };
  // Worked cases: an object number too large clamps to INT32_MAX, "1.5" and "0abc" keep their
  // leading integer, and 70 zeros plus "3 0 R" end at 75. R must be followed by white space, a
  // delimiter or the end, so "Rx" and "R1" are no references.
  const RefCase refs[] = {
      {"4 1 R x", true, 4, 1, 5},
      {"4 1 R", true, 4, 1, 5},
      {"12 5 R/Q", true, 12, 5, 6},
      {" \n 7\t0\r\nR>>", true, 7, 0, 9},
      {"4 0 %c\nR ", true, 4, 0, 8},
      {"99999999999 0 R ", true, INT32_MAX, 0, 15},
      {"1.5 0 R ", true, 1, 0, 7},
      {"4 0abc R ", true, 4, 0, 8},
      {std::string(70, '0') + "3 0 R ", true, 3, 0, 75},
      // A NUL byte is white space, like a space.
      {std::string("1\0 0 R ", 7), true, 1, 0, 6},
      {std::string("1 0900 R\0\0", 10), true, 1, 900, 8},
      {std::string("1 0 R\0", 6), true, 1, 0, 5},
      {std::string("3\0" "0\0R]", 7), true, 3, 0, 5},
      {std::string("3\0" "0\0R\0x", 8), true, 3, 0, 5},
      {"4 1 Rx", false, 0, 0, 0},
      {"4 1 R1", false, 0, 0, 0},
      {"4 0 obj", false, 0, 0, 0},
      {"0 0 595 842]", false, 0, 0, 0},
      {"4]", false, 0, 0, 0},
      {"4 0]", false, 0, 0, 0},
      {"4 0 (R)", false, 0, 0, 0},
      {"4 /R", false, 0, 0, 0},
      {"4 0 ", false, 0, 0, 0},
      {"4", false, 0, 0, 0},
  };
  for (const RefCase& c : refs) {
    // Sizes run from 1, where no reference fits in the buffer, to one past the text, where all of
    // it does.
    for (int32_t size = 1; size <= static_cast<int32_t>(c.text.size()) + 1; ++size) {
      StrLoad in;
      ASSERT_TRUE(in.Open(c.text.data(), static_cast<int64_t>(c.text.size()), size));
      auto ref = ReadRef(nullptr, in);
      EXPECT_EQ(ref != nullptr, c.isRef) << c.text << " buffer " << size;
      if (ref) {
        EXPECT_EQ(*ref, CPDFObjRef(c.objNum, c.genNum)) << c.text << " buffer " << size;
      }
      // The position must match for every size; a text that is no reference must leave the input
      // at 0.
      EXPECT_EQ(in.Tell(), c.after) << c.text << " buffer " << size;
    }
  }

  struct NameCase {
    std::string text;
    std::string bytes;
    int64_t after;
  };
  // The name ends before its terminating byte, which stays unread: "/Type/Page" stops at 5, and
  // "#42" decodes to "B".
  const NameCase names[] = {
      {"/Type/Page", "Type", 5},
      {"/Font<<", "Font", 5},
      {"/A#42C ", "ABC", 6},
      {"/F1 3 0 R", "F1", 3},
      {"/" + std::string(200, 'n') + "%", std::string(200, 'n'), 201},
  };
  for (const NameCase& c : names) {
    for (int32_t size = 1; size <= static_cast<int32_t>(c.text.size()) + 1; ++size) {
      StrLoad in;
      ASSERT_TRUE(in.Open(c.text.data(), static_cast<int64_t>(c.text.size()), size));
      CPDFName name;
      ReadName(name, in);
      EXPECT_EQ(std::string(name.c_str(), static_cast<size_t>(name.Length())), c.bytes) << c.text << " " << size;
      EXPECT_EQ(in.Tell(), c.after) << c.text << " buffer " << size;
    }
  }
  // A name that ends with the input fails whatever the buffer.
  for (int32_t size : {1, 4, 64}) {
    // Without a byte after it, a name cannot be known to be complete, so ReadName throws whether
    // the buffer holds all of it or one byte.
    const std::string text = "/Abc";
    StrLoad in;
    ASSERT_TRUE(in.Open(text.data(), static_cast<int64_t>(text.size()), size));
    CPDFName name;
    EXPECT_THROW(ReadName(name, in), CPDFException) << size;
  }
}

TEST(ObjectReaderTest, StringsNamesNumbersAndKeywords) {
  struct Case {
    const char* text;
    int32_t type;
    std::string bytes;  // for strings and names
  };
  // Literal strings keep balanced parentheses and drop a backslash before CR, LF or CRLF. An octal
  // escape takes at most three digits, so "\0053" is 0x05 then '3'. Hex strings ignore white space
  // and pad an odd last digit with 0: "<ABC>" gives AB C0.
  const Case cases[] = {
      {"(a(b)c)", CPDFObject::kString, "a(b)c"},
      {"(a\\)b)", CPDFObject::kString, "a)b"},
      {"(\\101)", CPDFObject::kString, "A"},
      {"(ab\\\r\ncd)", CPDFObject::kString, "abcd"},
      {"(ab\\\ncd\\\rx)", CPDFObject::kString, "abcdx"},
      {"(\\n\\r\\t\\b\\f\\(\\)\\\\)", CPDFObject::kString, "\n\r\t\b\f()\\"},
      {"(\\0053\\7)", CPDFObject::kString, std::string("\x05" "3\x07")},
      {"(\\\\(x))", CPDFObject::kString, "\\(x)"},
      {"()", CPDFObject::kString, ""},
      {"<48 65 6C\r\n6c 6F>", CPDFObject::kString, "Hello"},
      {"<ABC>", CPDFObject::kString, "\xAB\xC0"},
      {"<7>", CPDFObject::kString, "\x70"},
      {"<>", CPDFObject::kString, ""},
      {"/A#20B ", CPDFObject::kName, "A B"},
      {"/a#2f#2F(", CPDFObject::kName, "a//"},
      // A # without two hexadecimal digits after it is kept, so that the
      // name is written back with the bytes it was read with.
      {"/A#2 ", CPDFObject::kName, "A#2"},
      {"/A#zz/", CPDFObject::kName, "A#zz"},
      {"/# ", CPDFObject::kName, "#"},
      {"/#4<", CPDFObject::kName, "#4"},
      {"/{x}\n", CPDFObject::kName, "{x}"},
  };
  for (const Case& c : cases) {
    auto obj = Parse(c.text);
    ASSERT_NE(obj, nullptr) << c.text;
    EXPECT_EQ(obj->GetType(), c.type) << c.text;
    EXPECT_EQ(Bytes(*obj), c.bytes) << c.text;
    if (c.type == CPDFObject::kString) {
      // Only text opened with '(' reads as literal; a hex string keeps the hex form so it can be
      // written back the same way.
      EXPECT_EQ(static_cast<CPDFString&>(*obj).IsLiteral(), c.text[0] == '(') << c.text;
    }
  }

  struct Num {
    const char* text;
    int32_t integer;
    float real;
  };
  // The integer part is cut toward zero (-3.7 gives -3), a lone "-" reads as 0, and "1.5e2" gives
  // integer 1 with real 150. ".5]" shows that ']' ends a number.
  const Num nums[] = {{"%comment\r\n5", 5, 5.0f}, {"-3.7", -3, -3.7f}, {"2.9", 2, 2.9f},
                      {"+5", 5, 5.0f},           {"-", 0, 0.0f},     {"1.5e2", 1, 150.0f},
                      {".5]", 0, 0.5f}};
  for (const Num& n : nums) {
    auto obj = Parse(n.text);
    EXPECT_EQ(AsNumber(obj.get()).GetInt(), n.integer) << n.text;
    EXPECT_FLOAT_EQ(AsNumber(obj.get()).GetReal(), n.real) << n.text;
  }

  auto t = Parse("true");
  ASSERT_TRUE(t && t->GetType() == CPDFObject::kBool);
  EXPECT_TRUE(static_cast<CPDFBool&>(*t).GetValue());
  // Leading white space is skipped and ']' ends the keyword.
  auto f = Parse(" false]");
  EXPECT_FALSE(static_cast<CPDFBool&>(*f).GetValue());
  auto n = Parse("null");
  ASSERT_TRUE(n && n->GetType() == CPDFObject::kNull);
  // null reads as a defined object, not as an absent one.
  EXPECT_TRUE(n->IsDefined());

  // Nothing that starts an object: null, no failure.
  EXPECT_EQ(Parse(""), nullptr);
  // A comment alone, a stray ')' or a bare R starts no object, so Parse returns null instead of
  // throwing.
  EXPECT_EQ(Parse("  % only a comment"), nullptr);
  EXPECT_EQ(Parse(")"), nullptr);
  EXPECT_EQ(Parse("R"), nullptr);
}

// Three hundred bytes is longer than a single token, so names and literal strings must grow past
// it.
TEST(ObjectReaderTest, LongNamesStringsAndTokens) {
  const std::string longName(300, 'n');
  auto name = Parse("/" + longName + " ");
  EXPECT_EQ(Bytes(*name), longName);
  const std::string longText(300, 's');
  auto str = Parse("(" + longText + ")");
  EXPECT_EQ(Bytes(*str), longText);

  // A number longer than a token is one number, read whole (files carry
  // constants written out to thousands of digits), and written back so that
  // it reads the same.
  struct Case {
    std::string text;
    int32_t integer;
    float real;
  } cases[] = {
      {std::string(298, '0') + "42", 42, 42.0f},
      {"3." + std::string(5000, '1'), 3, 3.1111111f},
  };
  // The trailing 7 shows that the long number ends where its text ends and does not swallow the
  // next element.
  for (const Case& c : cases) {
    const std::string text = "[" + c.text + " 7]";
    auto array = Parse(text);
    ASSERT_NE(array, nullptr);
    auto& elements = static_cast<CPDFArray&>(*array);
    ASSERT_EQ(elements.Count(), 2);
    EXPECT_EQ(AsNumber(elements.GetAt(0)).GetInt(), c.integer);
    EXPECT_FLOAT_EQ(AsNumber(elements.GetAt(0)).GetReal(), c.real);
    EXPECT_EQ(AsNumber(elements.GetAt(1)).GetInt(), 7);
    // Writing and reading again must give the same integer and real, so the written form keeps
    // enough digits.
    auto again = Parse(Written(array.get()));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(AsNumber(static_cast<CPDFArray&>(*again).GetAt(0)).GetInt(), c.integer);
    EXPECT_FLOAT_EQ(AsNumber(static_cast<CPDFArray&>(*again).GetAt(0)).GetReal(), c.real);
  }
}

// Writers put names with spaces unescaped into dictionaries
// ("/BaseFont /MS Mincho"): the bare words after a name value belong to it.
// A keyword after it ends an object that was never closed.
TEST(ObjectReaderTest, NameValuesWithUnescapedSpaces) {
  struct Case {
    const char* text;
    const char* name;  // the value of /F; null: reading fails
  } cases[] = {
      {"<< /F /MS Mincho /Type /Font >>", "MS Mincho"},
      {"<< /F /AASGAA+Arial,Unicode MS\n/Type /Font >>", "AASGAA+Arial,Unicode MS"},
      {"<< /F /MS P Gothic >>", "MS P Gothic"},
      {"<< /F /MS endobj", nullptr},
  };
  // A null expected name marks a case that must fail; any non-empty Module counts as the failure.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (!c.name) {
      EXPECT_NE(ParseFailure(c.text).Module, "");
      continue;
    }
    // Bare words after the name value join it with a space, and the next slash ends them even
    // after a newline.
    auto dict = Parse(c.text);
    ASSERT_NE(dict, nullptr);
    auto* name = dynamic_cast<CPDFName*>(static_cast<CPDFDict&>(*dict).GetValue(nullptr, "F"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::string(name->c_str(), static_cast<size_t>(name->Length())), c.name);
  }
}

// What stands where a key must be is dropped, and reading goes on with the
// next name or the end of the dictionary; nothing readable is lost. An array
// whose closing bracket was lost ends with the dictionary around it (outside
// a dictionary, ">>" in an array stays a failure).
TEST(ObjectReaderTest, BrokenDictionariesReadAsReadersReadThem) {
  const struct {
    std::string text;
    const char* same;  // the dictionary read as if written cleanly
  } cases[] = {
      {"<< /X 1 0 R 0 R /Pages 2 0 R /Type /Catalog >>", "<</X 1 0 R/Pages 2 0 R/Type/Catalog>>"},
      {"<< 2 0 R /Pages 11 0 R >>", "<</Pages 11 0 R>>"},
      // A lost opening bracket: the first element is the value, the rest and
      // the closing bracket go.
      {std::string("<</Kids ") + '\0' + "3 0 R]\n/Count 1>>", "<</Kids 3 0 R/Count 1>>"},
      {"<</Kids 3 0 R 4 0 R] /Count 2>>", "<</Kids 3 0 R/Count 2>>"},
      {"<< /F 1 Mincho >>", "<</F 1>>"},
      {"<< /F (MS) Mincho true null >>", "<</F(MS)>>"},
      {"<<1 2>>", "<<>>"},
      {"<<(k) <</In 1>> [/A] <41> ) > /B 2>>", "<</B 2>>"},
      {"<</MediaBox [0 0 612 792 /Contents 4 0 R>>", "<</MediaBox [0 0 612 792 /Contents 4 0 R]>>"},
      {"<</A <</B [1 [2>> /C 3>>", "<</A <</B [1 [2]]>> /C 3>>"},
  };
  // Both texts are compared through Written, so only content and order count, not spacing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto dict = Parse(c.text);
    ASSERT_NE(dict, nullptr);
    auto clean = Parse(c.same);
    ASSERT_NE(clean, nullptr);
    EXPECT_EQ(Written(dict.get()), Written(clean.get()));
  }
}

// Each failure names the class that raised it, the method, the type and a factor. "ioerror" means
// input ended inside the object, and "invalidtoken: X" names the token that could not stand there.
TEST(ObjectReaderTest, FailuresNameClassMethodAndToken) {
  struct Case {
    const char* text;
    const char* module;
    const char* method;
    int32_t type;
    const char* factor;
  };
  const int32_t kFormat = CPDFException::kInvalidFormat;
  // "<" alone fails in CPDFDict::SerializeObject, and "<</A" fails in the name reader because the
  // key ends with the input. In "[[1] [2 >>]" the ">>" is outside any dictionary, so it stays a
  // failure.
  const Case cases[] = {
      {"<4G>", "CPDFString", "Serialize", kFormat, "invalidtoken: G"},
      {"(abc", "CPDFString", "Serialize", kFormat, "ioerror"},
      {"<414", "CPDFString", "Serialize", kFormat, "ioerror"},
      {"<", "CPDFDict", "SerializeObject", kFormat, "ioerror"},
      {"/ ", "CPDFName", "Serialize", kFormat, "ioerror"},
      {"/", "CPDFName", "Serialize", kFormat, "ioerror"},
      {"/Name", "CPDFName", "Serialize", kFormat, "ioerror"},
      {"truex", "CPDFBool", "Serialize", kFormat, "invalidtoken: truex"},
      {"nul", "CPDFNull", "Serialize", kFormat, "invalidtoken: nul"},
      {"<</A>>", "CPDFDict", "Serialize", kFormat, "invalidtoken: >"},
      {"<</A 1", "CPDFDict", "Serialize", kFormat, "ioerror"},
      {"<</A", "CPDFName", "Serialize", kFormat, "ioerror"},
      {"<</A )>>", "CPDFDict", "Serialize", kFormat, "invalidtoken: )"},
      {"<</A 1 2 endobj", "CPDFDict", "Serialize", kFormat, "invalidtoken: endobj"},
      {"<</A 1 2 (x", "CPDFString", "Serialize", kFormat, "ioerror"},
      {"<</A 1 2", "CPDFDict", "Serialize", kFormat, "ioerror"},
      {"[1 2", "CPDFArray", "Serialize", kFormat, "ioerror"},
      {"[1 ) 2]", "CPDFArray", "Serialize", kFormat, "invalidtoken: )"},
      {"[[1] [2 >>]", "CPDFArray", "Serialize", kFormat, "invalidtoken: >"},
  };
  for (const Case& c : cases) {
    CPDFException e = ParseFailure(c.text);
    EXPECT_EQ(e.Module, c.module) << c.text;
    EXPECT_EQ(e.Method, c.method) << c.text;
    EXPECT_EQ(e.Type, c.type) << c.text;
    EXPECT_EQ(e.Factor, c.factor) << c.text;
  }
}

TEST(ObjectReaderTest, ReadingIntoExistingValues) {
  const std::string text = "[/x] (y)";
  StrLoad in;
  ASSERT_TRUE(in.Open(text.data(), static_cast<int64_t>(text.size())));
  CPDFArray array;
  array.Push_Back(new CPDFNumber(int32_t{9}));
  // ReadArray appends to the element already there, so 9 and /x give a count of 2.
  ReadArray(array, nullptr, in, nullptr);
  EXPECT_EQ(array.Count(), 2);  // appended to what was there
  EXPECT_TRUE(array.IsDefined());
  CPDFString string("old");
  // The array read stops before the space; SkipWhite moves to the parenthesis so ReadString starts
  // on it.
  in.SkipWhite();
  // Reading into a string that already holds "old" replaces its content.
  ReadString(string, in, nullptr);
  EXPECT_STREQ(string.c_str(), "y");
  CPDFName name;
  const std::string bad = "(n)";
  ASSERT_TRUE(in.Open(bad.data(), static_cast<int64_t>(bad.size())));
  try {
    // ReadName on a byte other than '/' throws and names that byte in the factor.
    ReadName(name, in);
    ADD_FAILURE() << "no failure";
  } catch (const CPDFException& e) {
    EXPECT_EQ(e.Factor, "invalidtoken: (");
  }
}

// Nesting deeper than the limit fails cleanly instead of exhausting the stack;
// the limit itself is readable.
TEST(ObjectReaderTest, NestingIsBounded) {
  const int limit = kMaxObjectNesting;
  // Exactly kMaxObjectNesting levels must still read.
  auto deep = Parse(std::string(limit, '[') + std::string(limit, ']'));
  ASSERT_NE(deep, nullptr);

  // One level more fails, and the factor names the bracket beyond the limit.
  CPDFException e = ParseFailure(std::string(limit + 1, '[') + std::string(limit + 1, ']'));
  EXPECT_EQ(e.Module, "CPDFArray");
  EXPECT_EQ(e.Factor, "invalidtoken: [");

  // A million unclosed brackets must hit the depth check as a format failure long before the input
  // ends.
  e = ParseFailure(std::string(1000000, '['));
  EXPECT_EQ(e.Type, CPDFException::kInvalidFormat);
  EXPECT_EQ(e.Factor, "invalidtoken: [");

  std::string dicts;
  // Dictionaries, each opened as the value of the one before, are bounded alike, with "<<" as the
  // token named.
  for (int i = 0; i < 100000; ++i) dicts += "<</A ";
  e = ParseFailure(dicts);
  EXPECT_EQ(e.Module, "CPDFDict");
  EXPECT_EQ(e.Factor, "invalidtoken: <<");

  std::string mixed;
  // Arrays and dictionaries alternating count toward the same bound.
  for (int i = 0; i < 100000; ++i) mixed += "[<</K ";
  e = ParseFailure(mixed);
  EXPECT_EQ(e.Type, CPDFException::kInvalidFormat);
}

}  // namespace
}  // namespace koyo
