// Every filter that encodes, over generated data: what it encodes decodes to
// the same bytes, in place (the encoder slot, then DecodeAllFilter) and
// through SetEncodedData and DecodeStreamData, alone and in chains.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FilterTestUtil.h"
#include "koyo/filter/CPDFASCII85Filter.h"
#include "koyo/filter/CPDFASCIIHexFilter.h"
#include "koyo/filter/CPDFFlateFilter.h"
#include "koyo/filter/CPDFRunLengthFilter.h"
#include "koyo/filter/DecodedData.h"
#include "koyo/filter/StreamFilters.h"
#include "koyo/object/CPDFDict.h"
#include "koyo/object/CPDFException.h"

namespace koyo {
namespace {

using test::Bytes;
using test::MakeStream;

// A named byte string fed through every encoder and chain.
struct Data {
  const char* name;
  std::string bytes;
};

std::vector<Data> DataSets() {
  // Empty and one-byte inputs, every byte value, 4099 zeros and one mebibyte of mixed bytes. The
  // 4099 zeros are 1024 groups of four plus three left over, which meets ASCII85's z and a short
  // final group.
  return {
      {"empty", ""},
      {"one byte", "\xFF"},
      {"every byte value", test::EveryByte()},
      {"zeros", std::string(4099, '\0')},
      {"large", test::MixedBytes(1 << 20, 7)},
  };
}

// The parameters of a predictor, as a dictionary.
CPDFDict* PredictorParms(const std::string& text) {
  // Parses the text as the value of /P in the dictionary of a stream that is thrown away.
  auto stream = test::MakeStream("/P << " + text + " >>", "");
  auto* value = stream->GetValue(nullptr, "P");
  // Returns a duplicate because the stream holding the parsed dictionary is destroyed on return.
  return static_cast<CPDFDict*>(value->Duplicate(nullptr, nullptr));
}

TEST(RoundTrip, EachEncoderInPlace) {
  struct Encoder {
    const char* name;
    const CPDFFilter* filter;
  };
  CPDFASCIIHexFilter hex;
  CPDFASCII85Filter a85;
  CPDFRunLengthFilter rl;
  CPDFFlateFilter flate;
  // The four filter objects that encode, each tried in place on every data set.
  const Encoder encoders[] = {{"ASCIIHex", &hex}, {"ASCII85", &a85}, {"RunLength", &rl}, {"Flate", &flate}};
  for (const Data& data : DataSets()) {
    for (const Encoder& encoder : encoders) {
      SCOPED_TRACE(std::string(encoder.name) + " / " + data.name);
      auto stream = MakeStream("", data.bytes);
      CPDFException error;
      ASSERT_TRUE(EncodeWith(*stream, *encoder.filter, nullptr, &error)) << error.Factor;
      EXPECT_TRUE(stream->HasKey("Filter"));  // recorded even for empty data
      if (!data.bytes.empty()) {
        // Encoded output differs from any non-empty input, even a single byte.
        EXPECT_NE(Bytes(*stream), data.bytes);
      }
      ASSERT_TRUE(DecodeAllFilter(*stream, &error)) << error.Factor;
      // A clean round trip also leaves no recorded error or warning.
      EXPECT_TRUE(error.IsEmpty()) << error.Factor;
      EXPECT_TRUE(Bytes(*stream) == data.bytes);
      EXPECT_FALSE(stream->HasKey("Filter"));
    }
  }
}

TEST(RoundTrip, FlateWithEveryPredictor) {
  // PNG predictors 10 to 15 and TIFF predictor 2, at 1, 2, 4, 8 and 16 bits per component. Row
  // sizes such as 183 bytes (3 colours × 61 columns) don't divide 4099 or 1 << 20, so those data
  // sets end partway through a row.
  const char* parms[] = {
      "/Predictor 10 /Colors 3 /Columns 61",
      "/Predictor 11 /Colors 1 /Columns 1",
      "/Predictor 12 /Colors 4 /Columns 5",
      "/Predictor 13 /Colors 2 /Columns 33",
      "/Predictor 14 /Colors 3 /Columns 100",
      "/Predictor 15 /Colors 3 /Columns 64",
      "/Predictor 15 /Colors 1 /BitsPerComponent 1 /Columns 77",
      "/Predictor 15 /Colors 2 /BitsPerComponent 16 /Columns 9",
      "/Predictor 2 /Colors 3 /Columns 61",
      "/Predictor 2 /Colors 1 /BitsPerComponent 1 /Columns 77",
      "/Predictor 2 /Colors 3 /BitsPerComponent 2 /Columns 13",
      "/Predictor 2 /Colors 1 /BitsPerComponent 4 /Columns 33",
      "/Predictor 2 /Colors 2 /BitsPerComponent 16 /Columns 9",
  };
  for (const Data& data : DataSets()) {
    for (const char* p : parms) {
      SCOPED_TRACE(std::string(p) + " / " + data.name);
      auto stream = MakeStream("", data.bytes);
      CPDFException error;
      ASSERT_TRUE(EncodeFlate(*stream, &error, {}, PredictorParms(p))) << error.Factor;
      ASSERT_TRUE(stream->HasKey("DecodeParms"));
      // Decoded twice: first into a copy by DecodeStreamData, then in place.
      DecodedData decoded = DecodeStreamData(*stream);
      ASSERT_EQ(decoded.result, DecodeResult::kDecoded) << decoded.record.Factor;
      EXPECT_TRUE(std::string(decoded.Data(), decoded.Size()) == data.bytes);
      ASSERT_TRUE(DecodeAllFilter(*stream, &error)) << error.Factor;
      EXPECT_TRUE(Bytes(*stream) == data.bytes);
    }
  }
}

TEST(RoundTrip, ChainsThroughSetEncodedData) {
  // Chains with parameters, abbreviated names and an Identity Crypt filter. SetEncodedData has to
  // encode them so that decoding in the listed order gives the data back.
  const char* chains[] = {
      "/Filter /FlateDecode",
      "/Filter [/ASCII85Decode /FlateDecode] /DecodeParms [null << /Predictor 12 /Columns 7 >>]",
      "/Filter [/ASCIIHexDecode /RunLengthDecode /FlateDecode]",
      "/Filter [/AHx /Fl]",
      "/Filter [/Crypt /FlateDecode] /DecodeParms [<< /Name /Identity >> null]",
  };
  for (const Data& data : DataSets()) {
    for (const char* chain : chains) {
      SCOPED_TRACE(std::string(chain) + " / " + data.name);
      auto stream = MakeStream(chain, "");
      CPDFException error;
      // The stream starts empty; SetEncodedData fills it with the data encoded through the whole
      // chain.
      ASSERT_TRUE(SetEncodedData(*stream, data.bytes.data(), static_cast<int64_t>(data.bytes.size()), &error))
          << error.Factor;
      DecodedData decoded = DecodeStreamData(*stream);
      ASSERT_EQ(decoded.result, DecodeResult::kDecoded) << decoded.record.Factor;
      EXPECT_TRUE(std::string(decoded.Data(), decoded.Size()) == data.bytes);
    }
  }
}

TEST(RoundTrip, FiltersThatCannotEncodeLeaveTheStreamAlone) {
  // LZW has no encoder here, JBIG2 stops the chain and Foo is unknown. Each fails before the
  // stream's bytes change.
  for (const char* chain : {"/Filter /LZWDecode", "/Filter [/FlateDecode /JBIG2Decode]", "/Filter /Foo"}) {
    SCOPED_TRACE(chain);
    auto stream = MakeStream(chain, "old");
    CPDFException error;
    EXPECT_FALSE(SetEncodedData(*stream, "new", 3, &error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_EQ(Bytes(*stream), "old");
  }
}

}  // namespace
}  // namespace koyo
