// Reading the object of a cross-reference stream. The section's entries and
// its trailer are read from it by CPDFXRef::SerializeStream and
// CPDFTrailer::FromStream.
#pragma once
#include <memory>

namespace koyo {

class CPDFDoc;
class CPDFStream;
class StreamLoad;

// Reads "num gen obj" and the stream object that follows, at the stream's
// position. Throws ("CPDFXRef", "Serialize", 4, ...) when it is not a
// stream whose Type is XRef.
std::unique_ptr<CPDFStream> ReadXRefStreamObject(CPDFDoc* doc, StreamLoad& in);

}  // namespace koyo
