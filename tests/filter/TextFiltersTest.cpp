// The three filters coded here by hand: exact encodings, end markers,
// whitespace and the failures each gives.
#include <gtest/gtest.h>

#include <string>

#include "FilterTestUtil.h"
#include "koyo/filter/StreamFilters.h"
#include "koyo/object/CPDFException.h"

namespace koyo {
namespace {

using test::Bytes;
using test::MakeStream;

// One decoding case: output holds the bytes expected when factor is empty, and factor otherwise
// holds the failure text.
struct DecodeCase {
  const char* filter;
  std::string input;
  std::string output;  // expected bytes when factor is empty
  const char* factor;  // expected failure, or ""
};

TEST(TextFilters, Decoding) {
  // ASCIIHex skips whitespace, NUL included. An odd final digit counts as followed by 0, so 7
  // gives 0x70, which is p, and everything after > is ignored. In ASCII85, z stands for four zero
  // bytes, and a final group of n characters gives n − 1 bytes, so rr gives one byte. These all
  // fail: a z inside a group, a ~ not followed by >, a character above u, and a lone final
  // character.
  const DecodeCase cases[] = {
      {"ASCIIHexDecode", "4 8 6 9>", "Hi", ""},
      {"ASCIIHexDecode", "7>", "p", ""},
      {"ASCIIHexDecode", std::string("48\n69\x00\t\f\r 6a", 12), "Hij", ""},
      {"ASCIIHexDecode", "4869>zz", "Hi", ""},
      {"ASCIIHexDecode", "48g9", "", "invalid char: g"},
      {"ASCII85Decode", "z~>", std::string(4, '\0'), ""},
      {"ASCII85Decode", "rr~>", "\xFF", ""},
      {"ASCII85Decode", "87cURD]j7BEbo80~>", "Hello world!", ""},
      {"ASCII85Decode", "87cURD]j7BEbo80", "Hello world!", ""},  // the end of the input ends it too
      {"ASCII85Decode", "87c z", "", "invalid char: z"},
      {"ASCII85Decode", "~~>", "", "invalid eod"},
      {"ASCII85Decode", "87cUR{", "", "invalid char: {"},
      {"ASCII85Decode", "87cURD]j7BEbo80r~>", "", "invalid char: r"},
      {"RunLengthDecode", std::string("\x02" "abc" "\xFE" "z" "\x80" "\x00" "q", 9), "abczzz", ""},
      {"RunLengthDecode", std::string("\x04" "ab", 3), "", ""},  // a cut run is dropped
      {"RunLengthDecode", std::string("\x81" "x", 2), std::string(128, 'x'), ""},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(std::string(c.filter) + " " + c.input);
    auto stream = MakeStream(std::string("/Filter /") + c.filter, c.input);
    CPDFException error;
    bool ok = DecodeAllFilter(*stream, &error);
    if (*c.factor) {
      EXPECT_FALSE(ok);
      EXPECT_EQ(error.Type, CPDFException::kInvalidFormat);
      EXPECT_EQ(error.Factor, c.factor);
      // Every failure here names Decode as the method.
      EXPECT_EQ(error.Method, "Decode");
      EXPECT_TRUE(Bytes(*stream) == c.input);  // unchanged
      EXPECT_TRUE(stream->HasKey("Filter"));
    } else {
      EXPECT_TRUE(ok) << error.Factor;
      EXPECT_TRUE(Bytes(*stream) == c.output);
    }
  }
}

TEST(TextFilters, Encoding) {
  struct Case {
    bool (*encode)(CPDFStream&, CPDFException*, const FilterRun&);
    std::string input;
    std::string output;
  };
  // In RunLength, a length byte n of 0–127 copies the next n + 1 bytes, 129–255 repeats the next
  // byte 257 − n times, and 128 ends the data. So 200 x's become 128 (0x81) then 72 (0xB9), and
  // 129 x's end in a one-byte literal (0x00). In aabbbc only the three b's make a run (0xFE).
  // ASCIIHex writes uppercase digits.
  const Case cases[] = {
      {EncodeASCIIHex, std::string("\x00\xFF", 2), "00FF>"},
      {EncodeASCII85, "\xFF", "rr~>"},
      {EncodeASCII85, std::string(8, '\0'), "zz~>"},
      {EncodeASCII85, "Hello world!", "87cURD]j7BEbo80~>"},
      {EncodeRunLength, std::string(200, 'x'), std::string("\x81x\xB9x\x80", 5)},
      {EncodeRunLength, "ABAB", std::string("\x03" "ABAB" "\x80", 6)},
      {EncodeRunLength, std::string(129, 'x'), std::string("\x81x\x00x\x80", 5)},
      {EncodeRunLength, "aabbbc", std::string("\x01" "aa" "\xFE" "b" "\x00" "c" "\x80", 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    auto stream = MakeStream("", c.input);
    CPDFException error;
    // Each encoder is called with a default FilterRun.
    ASSERT_TRUE(c.encode(*stream, &error, {}));
    EXPECT_TRUE(Bytes(*stream) == c.output) << Bytes(*stream);
  }
}

}  // namespace
}  // namespace koyo
