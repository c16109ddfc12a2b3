/*
 * Decodes and encodes ASCII85 data. Decoding collects digits into groups of five, turns each into
 * one base-85 number and writes its four bytes big-endian. Encoding works on four input bytes at a
 * time and writes the digits from the lowest up. Both report progress through call.Tick and fail
 * through call.
 */
#include "koyo/filter/CPDFASCII85Filter.h"

#include "koyo/filter/TextFilterChars.h"

namespace koyo {

namespace {

// Writes the n most significant bytes of value.
void PutBytes(uint32_t value, int n, FilterOutput& out) {
  for (int i = 0; i < n; ++i) out.Push(static_cast<uint8_t>(value >> (24 - 8 * i)));
}

}  // namespace

void CPDFASCII85Filter::DecodeBytes(const FilterInput& in, FilterOutput& out, FilterCall& call) const {
  uint8_t group[5];
  int count = 0;
  bool tilde = false;
  for (size_t i = 0; i < in.size; ++i) {
    call.Tick(i, in.size);
    uint8_t c = in.data[i];
    if (c == '~') {
      if (tilde) call.Fail(CPDFException::kInvalidFormat, "invalid eod");
      tilde = true;
      continue;
    }
    if (c == '>' && tilde) break;
    if (IsFilterSpace(c)) continue;
    if (c == 'z') {
      // "z" is accepted only between groups, never inside one.
      if (count != 0) call.FailFormat(CPDFException::kInvalidFormat, "invalid char: %c", c);
      PutBytes(0, 4, out);
      continue;
    }
    if (c < '!' || c > 'u') call.FailFormat(CPDFException::kInvalidFormat, "invalid char: %c", c);
    group[count++] = static_cast<uint8_t>(c - '!');
    if (count == 5) {
      uint64_t value = 0;
      for (uint8_t digit : group) value = value * 85 + digit;
      PutBytes(static_cast<uint32_t>(value), 4, out);  // a value past 32 bits keeps its low bits
      count = 0;
    }
  }
  // A single leftover digit cannot give a whole byte, so it fails.
  if (count == 1) call.FailFormat(CPDFException::kInvalidFormat, "invalid char: %c", group[0] + '!');
  if (count > 1) {
    uint64_t value = 0;
    // A short last group is padded with "u" (84) digits and gives one byte fewer than its digits.
    // Example: three digits give two bytes.
    for (int k = 0; k < 5; ++k) value = value * 85 + (k < count ? group[k] : 84);
    PutBytes(static_cast<uint32_t>(value), count - 1, out);
  }
}

void CPDFASCII85Filter::EncodeBytes(const FilterInput& in, FilterOutput& out, FilterCall& call,
                                    CPDFDict*) const {
  for (size_t i = 0; i < in.size; i += 4) {
    call.Tick(i, in.size);
    // The last chunk is padded with zero bytes and writes only n + 1 digits; "z" stands for full
    // zero groups only.
    size_t n = in.size - i < 4 ? in.size - i : 4;
    uint32_t value = 0;
    for (size_t k = 0; k < 4; ++k) value = value << 8 | (k < n ? in.data[i + k] : 0);
    if (n == 4 && value == 0) {
      out.Push('z');
      continue;
    }
    char digits[5];
    for (int k = 4; k >= 0; --k) {
      digits[k] = static_cast<char>('!' + value % 85);
      value /= 85;
    }
    out.Append(reinterpret_cast<const uint8_t*>(digits), n + 1);
  }
  out.Append(reinterpret_cast<const uint8_t*>("~>"), 2);
}

}  // namespace koyo
