// The pipeline over a stream's Filter and DecodeParms entries: the order of
// filters, what the dictionary says afterwards, the filters nobody decodes,
// parameters, callbacks, the decoded size limit and damaged data.
#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

#include "FilterTestUtil.h"
#include "koyo/filter/DecodedData.h"
#include "koyo/filter/StreamFilters.h"
#include "koyo/object/CPDFArray.h"
#include "koyo/object/CPDFDict.h"
#include "koyo/object/CPDFException.h"
#include "koyo/object/CPDFName.h"
#include "koyo/object/ObjectWriter.h"
#include "koyo/object/StrSave.h"

namespace koyo {
namespace {

using test::Bytes;
using test::MakeStream;

// Runs zlib's compress into a buffer of compressBound size, then cuts it to the length compress
// reports. The result is the zlib-wrapped stream that FlateDecode reads.
std::string Compress(const std::string& data) {
  uLongf size = compressBound(data.size());
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()), data.size());
  out.resize(size);
  return out;
}

// Writes two lowercase hex digits per byte and then the ASCIIHex end marker: Hex("ab") is "6162>".
std::string Hex(const std::string& data) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : data) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out + ">";
}

// The entry as PDF text ("" when missing).
std::string EntryText(const CPDFStream& stream, const char* key) {
  // Copies exactly Length() bytes of what WriteObject wrote.
  const CPDFObject* value = stream.GetValue(nullptr, key);
  if (!value) return "";
  StrSave out;
  out.Open();
  WriteObject(out, value, nullptr);
  const char* text = out.Data();
  return std::string(text, static_cast<size_t>(out.Length()));
}

TEST(Pipeline, FiltersApplyFirstToLastAndLeaveNoEntries) {
  const std::string text = "BT /F1 12 Tf (Hello) Tj ET";
  // The data is hex of compressed text, so the array must be undone left to right: ASCIIHex first,
  // then Flate.
  auto stream = MakeStream("/Filter [/ASCIIHexDecode /FlateDecode] /DecodeParms [null null]", Hex(Compress(text)));
  CPDFException error;
  ASSERT_TRUE(DecodeAllFilter(*stream, &error)) << error.Factor;
  EXPECT_EQ(Bytes(*stream), text);
  EXPECT_FALSE(stream->HasKey("Filter"));
  EXPECT_FALSE(stream->HasKey("DecodeParms"));
  // Length is rewritten to the decoded size.
  EXPECT_EQ(EntryText(*stream, "Length"), std::to_string(text.size()));
}

TEST(Pipeline, StoppingLeavesTheFiltersStillToApply) {
  struct Case {
    const char* dict;
    std::string data;
    int32_t type;
    const char* factor;
    std::string bytesAfter;
    const char* filterAfter;
  };
  const std::string inflated = "inflated";
  // Each case gives the error, the bytes left and the Filter entry left. Filters already applied
  // are removed and the rest stay; a single name stays a name and an array stays an array.
  const Case cases[] = {
      // Decoded as far as possible, then reported as not decodable: not a file error.
      {"/Filter [/FlateDecode /JBIG2Decode] /DecodeParms [null << /JBIG2Globals 5 0 R >>]", Compress(inflated),
       CPDFException::kUser, "not decodable: JBIG2Decode", inflated, "[/JBIG2Decode]"},
      {"/Filter /JPXDecode", "jpx", CPDFException::kUser, "not decodable: JPXDecode", "jpx", "/JPXDecode"},
      {"/Filter /Crypt /DecodeParms << /Name /StdCF >>", "c", CPDFException::kUser, "not decodable: Crypt", "c",
       "/Crypt"},
      {"/Filter /Foo", "x", CPDFException::kInvalidFormat, "unknown filter: Foo", "x", "/Foo"},
      {"/Filter [/ASCIIHexDecode /Foo]", Hex("ab"), CPDFException::kInvalidFormat, "unknown filter: Foo", "ab",
       "[/Foo]"},
      {"/Filter 3", "x", CPDFException::kInvalidFormat, "typecheck: Number", "x", "3"},
      {"/Filter [/FlateDecode] /DecodeParms 4", "x", CPDFException::kInvalidFormat, "typecheck: Number", "x",
       "[/FlateDecode]"},
      {"/Filter /FlateDecode /F (data.bin)", "x", CPDFException::kUser, "not decodable: external file", "x",
       "/FlateDecode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dict);
    auto stream = MakeStream(c.dict, c.data);
    CPDFException error;
    EXPECT_FALSE(DecodeAllFilter(*stream, &error));
    EXPECT_EQ(error.Type, c.type);
    EXPECT_EQ(error.Factor, c.factor);
    EXPECT_EQ(Bytes(*stream), c.bytesAfter);
    EXPECT_EQ(EntryText(*stream, "Filter"), c.filterAfter);

    // DecodeStreamData on a fresh copy reports the same Factor, with kNotDecodable for kUser stops
    // and kFailed for format errors. It leaves its stream's bytes untouched.
    auto copy = MakeStream(c.dict, c.data);
    DecodedData decoded = DecodeStreamData(*copy);
    EXPECT_EQ(decoded.result, c.type == CPDFException::kUser ? DecodeResult::kNotDecodable : DecodeResult::kFailed);
    EXPECT_EQ(decoded.record.Factor, c.factor);
    EXPECT_EQ(Bytes(*copy), c.data);  // the stream itself is never changed
  }
}

TEST(Pipeline, ParametersOfTheFilterThatNeedsThem) {
  // The dictionary of a one-filter array may stand alone; nulls and a short
  // array mean no parameters.
  const std::string rows = std::string("\x02\x01\x02\x02\x03\x04", 6);  // PNG Up rows of 2 bytes
  const char* dicts[] = {
      "/Filter [/FlateDecode] /DecodeParms << /Predictor 12 /Columns 2 >>",
      "/Filter [/FlateDecode] /DecodeParms [<< /Predictor 12 /Columns 2 >>]",
      "/Filter /FlateDecode /DecodeParms << /Predictor 15 /Columns 2 /Colors 1 /BitsPerComponent 8 >>",
  };
  for (const char* dict : dicts) {
    SCOPED_TRACE(dict);
    auto stream = MakeStream(dict, Compress(rows));
    DecodedData decoded = DecodeStreamData(*stream);
    ASSERT_EQ(decoded.result, DecodeResult::kDecoded) << decoded.record.Factor;
    EXPECT_EQ(std::string(decoded.Data(), decoded.Size()), std::string("\x01\x02\x04\x06", 4));
  }
  // The one-entry parameter array is shorter than the two-filter list, so ASCIIHex gets no
  // parameters. Its input has no > marker and ends with the data.
  auto plain = MakeStream("/Filter [/FlateDecode /ASCIIHexDecode] /DecodeParms [null]", Compress("6869"));
  EXPECT_EQ(std::string(DecodeStreamData(*plain).Data(), 2), "hi");
}

TEST(Pipeline, BadParametersFail) {
  // In turn: 7, which PDF does not define as a predictor; zero columns; 3 bits per component; zero
  // colours; a predictor given as a string; and 2147483647 columns of 255 colours, whose row size
  // is beyond the 32-bit range.
  const char* dicts[] = {
      "/Filter /FlateDecode /DecodeParms << /Predictor 7 /Columns 2 >>",
      "/Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 0 >>",
      "/Filter /FlateDecode /DecodeParms << /Predictor 12 /BitsPerComponent 3 >>",
      "/Filter /FlateDecode /DecodeParms << /Predictor 12 /Colors 0 >>",
      "/Filter /FlateDecode /DecodeParms << /Predictor (12) >>",
      "/Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 2147483647 /Colors 255 >>",
  };
  for (const char* dict : dicts) {
    SCOPED_TRACE(dict);
    auto stream = MakeStream(dict, Compress("abcd"));
    CPDFException error;
    EXPECT_FALSE(DecodeAllFilter(*stream, &error));
    EXPECT_EQ(error.Type, CPDFException::kInvalidFormat);
    // Even predictor errors name CPDFFlateFilter as the module.
    EXPECT_EQ(error.Module, "CPDFFlateFilter");
  }
}

TEST(Pipeline, DamagedDataKeepsWhatDecoded) {
  const std::string text = test::MixedBytes(100000, 3);
  const std::string whole = Compress(text);
  struct Case {
    const char* name;
    std::string data;
    size_t decodedAtLeast;
  };
  // Flipping a bit in the last byte hits the four-byte Adler-32 trailer, so all the data inflates
  // and only the check fails. That is why text.size() is the least length expected.
  std::string badSum = whole;
  badSum.back() = static_cast<char>(badSum.back() ^ 1);
  const Case cases[] = {
      {"cut", whole.substr(0, whole.size() / 2), 1000},
      {"bad checksum", badSum, text.size()},
      {"garbage inside", whole.substr(0, 200) + std::string(50, '\xFF') + whole.substr(250), 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto stream = MakeStream("/Filter /FlateDecode", c.data);
    CPDFException error;
    // Damaged data still counts as decoded. The call returns true, the error is only recorded, and
    // Filter is removed.
    ASSERT_TRUE(DecodeAllFilter(*stream, &error));
    EXPECT_EQ(error.Type, CPDFException::kInvalidFormat);
    EXPECT_EQ(error.Module, "CPDFFlateFilter");
    std::string got = Bytes(*stream);
    EXPECT_GE(got.size(), c.decodedAtLeast);
    // The first 100 decoded bytes, or fewer if less decoded, must match the original, whatever
    // came later.
    EXPECT_TRUE(text.compare(0, std::min(got.size(), size_t{100}), got, 0, std::min(got.size(), size_t{100})) == 0);
    EXPECT_FALSE(stream->HasKey("Filter"));
  }
}

TEST(Pipeline, DecodedSizeLimit) {
  // 8 << 20 is 8388608 zero bytes.
  const std::string bomb = Compress(std::string(8 << 20, '\0'));  // 8 MB from about 8 KB
  FilterRun run;
  run.maxDecodedSize = 1 << 20;
  // The chained case compresses twice, so the first Flate pass stays small and the limit is
  // reached on the second.
  for (const char* dict : {"/Filter /FlateDecode", "/Filter [/FlateDecode /FlateDecode]"}) {
    SCOPED_TRACE(dict);
    std::string data = std::string(dict).find('[') == std::string::npos ? bomb : Compress(bomb);
    auto stream = MakeStream(dict, data);
    CPDFException error;
    EXPECT_FALSE(DecodeAllFilter(*stream, &error, run));
    EXPECT_EQ(error.Type, CPDFException::kUser);
    // 1 << 20 = 1048576, the number the message quotes.
    EXPECT_EQ(error.Factor, "decoded data exceeds the limit of 1048576 bytes");
    EXPECT_EQ(DecodeStreamData(*stream, run).result, DecodeResult::kFailed);
  }
  auto fits = MakeStream("/Filter /FlateDecode", bomb);
  // A limit equal to the decoded size lets the data through, so only sizes above the limit fail.
  run.maxDecodedSize = 8 << 20;
  EXPECT_EQ(DecodeStreamData(*fits, run).Size(), size_t{8 << 20});
}

TEST(Pipeline, EncodeFilterPutsTheNewFilterFirst) {
  struct Case {
    const char* before;
    const char* filterAfter;
    const char* parmsAfter;
  };
  const Case cases[] = {
      {"", "/ASCIIHexDecode", ""},
      {"/Filter /FlateDecode", "[/ASCIIHexDecode /FlateDecode]", ""},
      {"/Filter /FlateDecode /DecodeParms << /Predictor 12 >>", "[/ASCIIHexDecode /FlateDecode]",
       "[null <<\r\n/Predictor 12\r\n>>]"},
      {"/Filter [/A85 /Fl] /DecodeParms [null << /Columns 3 >>]", "[/ASCIIHexDecode /A85 /Fl]",
       "[null null <<\r\n/Columns 3\r\n>>]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    auto stream = MakeStream(c.before, "data");
    CPDFException error;
    // Only the bytes are hex-encoded. The other filters are just names, and "data" is never
    // checked against them.
    ASSERT_TRUE(EncodeASCIIHex(*stream, &error));
    EXPECT_EQ(EntryText(*stream, "Filter"), c.filterAfter);
    EXPECT_EQ(EntryText(*stream, "DecodeParms"), c.parmsAfter);
  }
}

int32_t g_cancelAfter;
std::vector<int32_t> g_positions;
// Sets the flag once g_cancelAfter drops below zero; starting at 2, the third call cancels.
void Cancel(int32_t* flag, int32_t) { *flag = --g_cancelAfter < 0; }
// Checks the user value passed through run.range and records each position it is given.
void Progress(int32_t position, int32_t user) {
  EXPECT_EQ(user, 7);
  g_positions.push_back(position);
}

TEST(Pipeline, CancelAndProgress) {
  const std::string text = test::MixedBytes(600000, 4);
  FilterRun run;
  run.cancel = Cancel;
  g_cancelAfter = 2;
  auto stream = MakeStream("/Filter /ASCIIHexDecode", Hex(text));
  CPDFException error;
  // Canceling fails with kUser and leaves the hex text as it was.
  EXPECT_FALSE(DecodeAllFilter(*stream, &error, run));
  EXPECT_EQ(error.Type, CPDFException::kUser);
  EXPECT_EQ(error.Factor, "canceled by user");
  EXPECT_EQ(Bytes(*stream), Hex(text));

  // Four filters share (0, 100): the second reports between 25 and 50.
  run = FilterRun{};
  run.progress = Progress;
  run.range = {0, 100, 7};
  g_positions.clear();
  // Four hex layers, each roughly halving the data as it decodes, so every filter has work to
  // report.
  auto chain = MakeStream("/Filter [/AHx /AHx /AHx /AHx]", Hex(Hex(Hex(Hex(text)))));
  ASSERT_TRUE(DecodeAllFilter(*chain, &error, run));
  ASSERT_FALSE(g_positions.empty());
  EXPECT_EQ(g_positions.front(), 0);
  // Positions never move backwards; they start at 0 and end at or below 100.
  for (size_t i = 1; i < g_positions.size(); ++i) EXPECT_GE(g_positions[i], g_positions[i - 1]);
  bool sawSecond = false;
  for (int32_t p : g_positions) sawSecond = sawSecond || (p > 25 && p < 50);
  EXPECT_TRUE(sawSecond);
  EXPECT_LE(g_positions.back(), 100);
}

TEST(Pipeline, LZWDecodes) {
  // "-----A---B" with EarlyChange 1, the example of the LZW description.
  const std::string coded("\x80\x0B\x60\x50\x22\x0C\x0C\x85\x01", 9);
  auto stream = MakeStream("/Filter /LZWDecode", coded);
  CPDFException error;
  ASSERT_TRUE(DecodeAllFilter(*stream, &error)) << error.Factor;
  EXPECT_EQ(Bytes(*stream), "-----A---B");
}

}  // namespace
}  // namespace koyo
