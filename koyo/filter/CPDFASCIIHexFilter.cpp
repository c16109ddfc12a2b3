/*
 * Decodes and encodes ASCIIHex data. Decoding pairs hexadecimal digits into bytes, high digit
 * first, and encoding writes two uppercase digits per byte followed by ">".
 */
#include "koyo/filter/CPDFASCIIHexFilter.h"

#include <algorithm>

#include "koyo/filter/TextFilterChars.h"

namespace koyo {

namespace {

int HexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

void CPDFASCIIHexFilter::DecodeBytes(const FilterInput& in, FilterOutput& out, FilterCall& call) const {
  int pending = -1;
  for (size_t i = 0; i < in.size; ++i) {
    call.Tick(i, in.size);
    uint8_t c = in.data[i];
    // Everything after ">" is ignored.
    if (c == '>') break;
    if (IsFilterSpace(c)) continue;
    int value = HexValue(c);
    // Any character that is neither whitespace nor a hexadecimal digit fails the decode.
    if (value < 0) call.FailFormat(CPDFException::kInvalidFormat, "invalid char: %c", c);
    if (pending < 0) {
      pending = value;
    } else {
      out.Push(static_cast<uint8_t>(pending << 4 | value));
      pending = -1;
    }
  }
  // An odd count of digits leaves one pending; "A" alone gives 0xA0.
  if (pending >= 0) out.Push(static_cast<uint8_t>(pending << 4));
}

void CPDFASCIIHexFilter::EncodeBytes(const FilterInput& in, FilterOutput& out, FilterCall& call,
                                     CPDFDict*) const {
  static const char kDigits[] = "0123456789ABCDEF";
  for (size_t i = 0; i < in.size; ++i) {
    call.Tick(i, in.size);
    // High nibble first, then low.
    out.Push(static_cast<uint8_t>(kDigits[in.data[i] >> 4]));
    out.Push(static_cast<uint8_t>(kDigits[in.data[i] & 15]));
  }
  out.Push('>');
}

}  // namespace koyo
