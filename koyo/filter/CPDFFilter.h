// The common part of every filter: the coding of bytes in memory, which each
// filter class supplies, and the skeleton that runs a coding over a stream's
// bytes (nothing to do for an empty stream, the output replaces the bytes
// only when the coding succeeds, failures end in the caller's record).
#pragma once
#include <cstddef>
#include <cstdint>

#include "koyo/filter/FilterCall.h"
#include "koyo/filter/FilterOutput.h"
#include "koyo/filter/FilterRun.h"

namespace koyo {

class CPDFDict;
class CPDFException;
class CPDFStream;
class ObjectTable;

// What a coding reads: the bytes, this filter's parameters (null when none)
// and the stream's dictionary (the image filters read Width, Height and the
// colour entries there; null for bare bytes), resolved through doc.
struct FilterInput {
  const uint8_t* data = nullptr;
  size_t size = 0;
  const CPDFDict* parms = nullptr;
  const CPDFDict* image = nullptr;
  ObjectTable* doc = nullptr;
};

class CPDFFilter {
public:
  virtual ~CPDFFilter() = default;

  // The class name, Module of every failure of the filter.
  virtual const char* Module() const = 0;
  // The filter's name in a Filter entry ("FlateDecode").
  virtual const char* Name() const = 0;
  virtual bool CanEncode() const { return true; }

  // Decodes in into out; raises CPDFException. Damage that still leaves data
  // is noted in call.
  virtual void DecodeBytes(const FilterInput& in, FilterOutput& out, FilterCall& call) const = 0;
  // Encodes in into out; outParms, when given, receives the parameters a
  // decoder needs (only the CCITT filter writes any).
  virtual void EncodeBytes(const FilterInput& in, FilterOutput& out, FilterCall& call, CPDFDict* outParms) const;
  // For data decoded outside a stream: brings out to what the stream slot's
  // result means together with the dictionary changes it makes (see the CCITT
  // filter). Nothing by default.
  virtual void MatchSlotMeaning(const FilterInput&, FilterOutput&) const {}

  // The skeleton over a stream: decodes its bytes in place. An empty stream
  // succeeds untouched. On failure the bytes stay as they were and error
  // (when given) holds the failure. Damage noted by the coding is put into
  // error while the result is still true: the decoded data is kept.
  bool Decode(CPDFStream& stream, const CPDFDict* parms, CPDFException* error, const FilterRun& run = {}) const;
  bool Encode(CPDFStream& stream, const CPDFDict* parms, CPDFDict* outParms, CPDFException* error,
              const FilterRun& run = {}) const;

protected:
  // Dictionary changes that go with the decoded bytes of a stream.
  virtual void AfterDecode(CPDFStream&, const CPDFDict*) const {}
  // Dictionary changes that go with the encoded bytes of a stream.
  virtual void AfterEncode(CPDFStream&) const {}
};

}  // namespace koyo
