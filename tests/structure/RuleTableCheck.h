// Test helper for the rule-table wrappers: one row is a value in PDF syntax,
// the maker it is handed to (a class's MakeAs or a factory's entry maker),
// the class it must become (or null: left as read), and an entry inside that
// must have become a given class. Each row is also written back: realizing
// must keep every entry as it was read.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

#include "StructFixture.h"
#include "tests/object/SyntaxTestUtil.h"

namespace koyo::test {

template <class C>
bool Is(CPDFObject* value) {
  return value && typeid(*value) == typeid(C);
}
// Still a generic value as read.
inline bool AsRead(CPDFObject* value) { return value && value->IsDefined(); }

// Parses text in doc. A dictionary between backticks is a stream (streams
// are indirect objects in PDF): it is added to doc and stands in the text as
// its reference. A text that is one such stream gives the stream itself.
inline std::string StreamText(std::string dict) {
  dict.insert(dict.find("<<") + 2, " /Length 0");
  return dict + " stream\r\n\r\nendstream\r\nendobj";
}
inline std::unique_ptr<CPDFObject> ParseDoc(std::string text, FakeDoc* doc) {
  if (text.size() > 1 && text.front() == '`' && text.find('`', 1) == text.size() - 1) {
    return Parse(StreamText(text.substr(1, text.size() - 2)), doc);
  }
  for (size_t open; (open = text.find('`')) != std::string::npos;) {
    size_t close = text.find('`', open + 1);
    CPDFObjRef ref = doc->Add(Parse(StreamText(text.substr(open + 1, close - open - 1)), doc).release());
    text.replace(open, close - open + 1, std::to_string(ref.GetObjNum()) + " 0 R");
  }
  return Parse(text, doc);
}

struct RealizeRow {
  const char* what;
  MakeFn make;
  const char* text;
  bool (*is)(CPDFObject*);  // null: the maker refuses the value
  const char* path = nullptr;  // entry inside, keys and indexes joined by '/'
  bool (*entryIs)(CPDFObject*) = nullptr;
};

// The value at path inside value ("Resources/Font", "3" for element 3).
inline CPDFObject* At(ObjectTable* doc, CPDFObject* value, const std::string& path) {
  size_t start = 0;
  while (value && start <= path.size()) {
    size_t end = path.find('/', start);
    std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (auto* array = dynamic_cast<CPDFArray*>(value)) {
      value = array->GetObj(doc, std::atoi(part.c_str()));
    } else if (auto* dict = dynamic_cast<CPDFDict*>(value)) {
      value = dict->GetValue(doc, part.c_str());
    } else {
      return nullptr;
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return value;
}

// Runs the row on doc: true when the maker did not fail.
inline void CheckRow(FakeDoc& doc, const RealizeRow& row) {
  SCOPED_TRACE(row.what);
  std::unique_ptr<CPDFObject> value = ParseDoc(row.text, &doc);
  ASSERT_NE(value, nullptr);
  const std::string before = Written(value.get());
  CPDFObject* made = nullptr;
  try {
    made = row.make(&doc, value.get());
  } catch (const StructFailure&) {
    ADD_FAILURE() << "the maker failed";
    return;
  }
  std::unique_ptr<CPDFObject> owned(made);
  if (!row.is) {
    EXPECT_EQ(made, nullptr);
    return;
  }
  ASSERT_TRUE(row.is(made)) << (made ? typeid(*made).name() : "null");
  if (row.path) {
    CPDFObject* entry = At(&doc, made, row.path);
    EXPECT_TRUE(row.entryIs(entry)) << row.path << ": " << (entry ? typeid(*entry).name() : "null");
  }
  EXPECT_EQ(Written(made), before);
}

// The maker of a row fails the structure being realized.
inline bool MakerFails(FakeDoc& doc, MakeFn make, CPDFObject* value) {
  try {
    std::unique_ptr<CPDFObject> made(make(&doc, value));
    return false;
  } catch (const StructFailure&) {
    return true;
  }
}

}  // namespace koyo::test
