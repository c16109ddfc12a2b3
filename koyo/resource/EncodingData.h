// The built-in code-to-glyph-name lists of the five named single-byte
// encodings, as generated constant data.
#pragma once
#include <cstddef>
#include <cstdint>

namespace koyo::resource_data {

// The name is held in the pair, not pointed at: a list of pointers would be
// rewritten by the loader at every start of a process, a page fault per page.
// The array holds the longest name of the generated lists.
struct EncodingPair {
  uint8_t code;
  char name[20];
};

struct NamedEncoding {
  const char* name;
  const EncodingPair* pairs;  // descending code order
  size_t count;
};

// The five named encodings; the list is kNamedEncodingCount long.
extern const NamedEncoding kNamedEncodings[];
extern const size_t kNamedEncodingCount;

}  // namespace koyo::resource_data
