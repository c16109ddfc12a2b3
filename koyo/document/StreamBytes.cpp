#include "koyo/document/StreamBytes.h"

#include "koyo/object/CPDFArray.h"
#include "koyo/object/CPDFStream.h"

namespace koyo {

bool DecodedStreamBytes(const CPDFStream& stream, std::string& out, std::string& why) {
  CPDFObject* filter = stream.GetValue(stream.GetDoc(), "Filter");
  bool none = !filter || (filter->IsType(CPDFObject::kArray) && static_cast<CPDFArray*>(filter)->Count() == 0);
  if (!none) {
    why = "compressed cross-reference or object stream (no decoder)";
    return false;
  }
  const char* data = stream.GetData();
  if (!data) {
    why = "stream data cannot be read";
    return false;
  }
  out.assign(data, static_cast<size_t>(stream.GetSize()));
  return true;
}

}  // namespace koyo
