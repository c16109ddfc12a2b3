// Decoding and encoding a stream in place through the filters its dictionary
// names. Every operation returns false rather than throwing; the details are
// in the caller's error record (when given). A stream always describes its
// bytes: after each filter that decoded, Filter and DecodeParms list only the
// filters still to apply.
//
// Damage that still let a filter decode (a zlib stream cut short or with a
// bad checksum, a JPEG that ends early, a fax strip that breaks off) keeps
// the decoded bytes: the result is true and the record holds the damage.
#pragma once
#include <cstdint>

#include "koyo/filter/FilterRun.h"

namespace koyo {

class CPDFDict;
class CPDFException;
class CPDFFilter;
class CPDFObject;
class CPDFStream;

// Decodes the stream through every filter of its Filter entry, first to
// last; on success it has neither Filter nor DecodeParms. A filter nobody
// decodes here (JBIG2Decode, JPXDecode, a crypt filter other than Identity)
// stops the work with a User Error "not decodable: <name>", the filters before
// it applied; so does a stream whose data is in an external file (F).
// run.range is shared out evenly between the filters.
bool DecodeAllFilter(CPDFStream& stream, CPDFException* error, const FilterRun& run = {});

// Decodes with one filter chosen by name (the full names, the abbreviations
// of inline images, LZWDecode and Crypt); parms are that filter's parameters
// or null. An unknown name fails with Invalid Format "unknown filter: <name>",
// module "CPDFStream", method "DecodeFilter".
bool DecodeFilter(CPDFStream& stream, const char* name, const CPDFObject* parms, CPDFException* error,
                  const FilterRun& run = {});

// Records in Filter (and DecodeParms) that the data is now encoded with one
// more filter, applied first when decoding. parms (taken over, may be null)
// are its parameters.
bool EncodeFilter(CPDFStream& stream, const char* name, CPDFObject* parms, CPDFException* error);

// Encodes the bytes with filter and records it with EncodeFilter. parms
// (taken over, may be null) are what the encoding reads (a predictor for
// FlateDecode) and what is recorded; the CCITT filter records parameters of
// its own.
bool EncodeWith(CPDFStream& stream, const CPDFFilter& filter, CPDFDict* parms, CPDFException* error,
                const FilterRun& run = {});

// The encoders of each filter that encodes.
bool EncodeASCIIHex(CPDFStream& stream, CPDFException* error, const FilterRun& run = {});
bool EncodeASCII85(CPDFStream& stream, CPDFException* error, const FilterRun& run = {});
// predictor (taken over, may be null): Predictor, Colors, BitsPerComponent, Columns.
bool EncodeFlate(CPDFStream& stream, CPDFException* error, const FilterRun& run = {}, CPDFDict* predictor = nullptr);
bool EncodeRunLength(CPDFStream& stream, CPDFException* error, const FilterRun& run = {});
bool EncodeCCITTFax(CPDFStream& stream, int32_t k, CPDFException* error, const FilterRun& run = {});
bool EncodeDCT(CPDFStream& stream, int32_t qualityScale, CPDFException* error, const FilterRun& run = {});

}  // namespace koyo
