/*
 * Maps filter names to shared, constant filter instances. LookUpFilter matches full and
 * abbreviated names against one table, then sorts Crypt and the two image filters handled as not
 * decodable; any other name gets an empty lookup, which is kUnknown. EncoderFor uses the same
 * table but full names only.
 */
#include "koyo/filter/FilterRegistry.h"

#include "koyo/filter/CPDFASCII85Filter.h"
#include "koyo/filter/CPDFASCIIHexFilter.h"
#include "koyo/filter/CPDFCCITTFaxFilter.h"
#include "koyo/filter/CPDFDCTFilter.h"
#include "koyo/filter/CPDFFlateFilter.h"
#include "koyo/filter/CPDFIdentityFilter.h"
#include "koyo/filter/CPDFLZWFilter.h"
#include "koyo/filter/CPDFRunLengthFilter.h"
#include "koyo/object/CPDFDict.h"
#include "koyo/object/CPDFName.h"

namespace koyo {

namespace {

// One instance per filter, shared by every caller; all the calls made on them through the table
// are const.
const CPDFASCIIHexFilter kASCIIHex;
const CPDFASCII85Filter kASCII85;
const CPDFLZWFilter kLZW;
const CPDFFlateFilter kFlate;
const CPDFRunLengthFilter kRunLength;
const CPDFCCITTFaxFilter kCCITTFax;
const CPDFDCTFilter kDCT;
const CPDFIdentityFilter kIdentity;

struct Entry {
  std::string_view name;
  std::string_view abbreviation;
  const CPDFFilter* filter;
};

constexpr Entry kFilters[] = {
    {"ASCIIHexDecode", "AHx", &kASCIIHex}, {"ASCII85Decode", "A85", &kASCII85},
    {"LZWDecode", "LZW", &kLZW},           {"FlateDecode", "Fl", &kFlate},
    {"RunLengthDecode", "RL", &kRunLength}, {"CCITTFaxDecode", "CCF", &kCCITTFax},
    {"DCTDecode", "DCT", &kDCT},
};

// A missing parms dictionary, a missing Name or a Name that is not a name object all count as
// Identity.
bool IsIdentityCrypt(const CPDFDict* parms, ObjectTable* doc) {
  const CPDFObject* name = parms ? parms->GetValue(doc, "Name") : nullptr;
  if (!name || !name->IsType(CPDFObject::kName)) return true;
  return *static_cast<const CPDFName*>(name) == "Identity";
}

}  // namespace

FilterLookup LookUpFilter(std::string_view name, const CPDFDict* parms, ObjectTable* doc) {
  for (const Entry& entry : kFilters) {
    // Both "FlateDecode" and "Fl" give the same instance.
    if (name == entry.name || name == entry.abbreviation) return {entry.filter, FilterSupport::kDecodable};
  }
  if (name == "Crypt") {
    if (IsIdentityCrypt(parms, doc)) return {&kIdentity, FilterSupport::kDecodable};
    return {nullptr, FilterSupport::kNotDecodable};
  }
  if (name == "JBIG2Decode" || name == "JPXDecode") return {nullptr, FilterSupport::kNotDecodable};
  // An empty lookup means kUnknown with a null filter.
  return {};
}

const CPDFFilter* EncoderFor(std::string_view name) {
  for (const Entry& entry : kFilters) {
    // Only full names match, and filters whose CanEncode is false are skipped, so "Fl" and
    // "LZWDecode" both give null.
    if (name == entry.name && entry.filter->CanEncode()) return entry.filter;
  }
  // Crypt always gives the identity filter here, whatever its Name says.
  if (name == "Crypt") return &kIdentity;
  return nullptr;
}

}  // namespace koyo
