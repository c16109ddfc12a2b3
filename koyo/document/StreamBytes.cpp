#include "koyo/document/StreamBytes.h"

#include "koyo/filter/StreamFilters.h"
#include "koyo/object/CPDFException.h"
#include "koyo/object/CPDFObjRef.h"
#include "koyo/object/CPDFStream.h"

namespace koyo {

bool DecodedStreamBytes(const CPDFStream& stream, std::string& out, std::string& why) {
  const char* data = stream.GetData();
  if (!data) {
    why = "stream data cannot be read";
    return false;
  }
  // Decoded in a stream of its own: the stream itself stays as read (it may
  // be written again by a save).
  CPDFStream decoded(stream.GetDoc());
  for (const char* key : {"Filter", "DecodeParms"}) {
    CPDFObject* value = stream.GetValue(stream.GetDoc(), key);
    if (!value) continue;
    CPDFObject* copy = value->Duplicate(nullptr, stream.GetDoc());
    if (!copy || !decoded.CPDFDict::Insert(key, copy)) {
      why = "stream filters cannot be read";
      return false;
    }
  }
  decoded.SetData(data, stream.GetSize());
  CPDFException error;
  if (!DecodeAllFilter(decoded, &error)) {
    why = error.Factor.empty() ? "stream cannot be decoded" : "stream cannot be decoded: " + error.Factor;
    return false;
  }
  const char* bytes = decoded.GetData();
  out.assign(bytes ? bytes : "", bytes ? static_cast<size_t>(decoded.GetSize()) : 0);
  return true;
}

}  // namespace koyo
