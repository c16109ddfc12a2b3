// Which filter a name in a Filter entry stands for: the filters decoded here
// (full names, and the abbreviations inline images use), the image filters
// nobody decodes here (JBIG2Decode, JPXDecode) and crypt filters other than
// Identity, which pass through as not decodable, and unknown names.
#pragma once
#include <string_view>

namespace koyo {

class CPDFDict;
class CPDFFilter;
class ObjectTable;

enum class FilterSupport { kDecodable, kNotDecodable, kUnknown };

struct FilterLookup {
  const CPDFFilter* filter = nullptr;  // set when decodable
  FilterSupport support = FilterSupport::kUnknown;
};

// parms (with doc) decide a Crypt filter: no Name, or Name Identity, is the
// identity filter.
FilterLookup LookUpFilter(std::string_view name, const CPDFDict* parms, ObjectTable* doc);
// The filter with that full name that can encode, or null.
const CPDFFilter* EncoderFor(std::string_view name);

}  // namespace koyo
