// The filters a stream's dictionary lists, in decoding order, each with its
// parameters: read from Filter and DecodeParms (a name or an array; a
// parameter array may be shorter, and null stands for none), copied out so
// that the stream's entries can change while the steps run.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "koyo/object/CPDFDict.h"

namespace koyo {

class CPDFStream;

struct FilterStep {
  std::string name;
  std::unique_ptr<CPDFObject> parms;  // a copy; null when the filter has none

  // The parameters as a dictionary (null when they are not one).
  const CPDFDict* Dict() const {
    return parms && parms->IsType(CPDFObject::kDict) ? static_cast<const CPDFDict*>(parms.get()) : nullptr;
  }
};

// The steps of stream; method names the failures ("typecheck: <type>" for a
// Filter or DecodeParms of the wrong kind, module "CPDFStream").
std::vector<FilterStep> ReadFilterSteps(const CPDFStream& stream, const char* method);

// Makes Filter and DecodeParms list steps[from...] (both removed when none is
// left). The values written are direct; an indirect value that stood there is
// left to the document (other streams may share it).
void StoreFilterSteps(CPDFStream& stream, const std::vector<FilterStep>& steps, size_t from);

// Removes key from dict without deleting an indirect object it refers to.
void DropEntry(CPDFDict& dict, const char* key);

}  // namespace koyo
