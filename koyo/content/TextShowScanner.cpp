#include "koyo/content/TextShowScanner.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "koyo/content/ContentParser.h"
#include "koyo/object/CPDFException.h"
#include "koyo/object/CharClass.h"
#include "koyo/object/ObjectReader.h"
#include "koyo/resource/TokenText.h"

namespace koyo {

namespace {

// Byte classes the scanner's loops test, one table lookup a byte.
enum : unsigned char {
  kWhite = 1,
  // Ends a name, a number or an operator.
  kEndsWord = 2,
  // Matters inside a literal string: \ ( ).
  kInLiteral = 4,
  // Ends a comment.
  kEndsLine = 8,
  // Starts a number.
  kStartsNumber = 16,
  // Starts a word: an operator, a number or a bare value (true, null...).
  kStartsWord = 32,
};

constexpr std::array<unsigned char, 256> MakeClasses() {
  std::array<unsigned char, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    unsigned char bits = 0;
    if (IsPdfWhite(c)) bits |= kWhite;
    if (IsNameTerminator(c)) bits |= kEndsWord;
    if (c == '\\' || c == '(' || c == ')') bits |= kInLiteral;
    if (c == '\r' || c == '\n') bits |= kEndsLine;
    if (IsDecimalDigit(c) || c == '+' || c == '-' || c == '.') bits |= kStartsNumber;
    if (!IsNameTerminator(c) && c != '{' && c != '}') bits |= kStartsWord;
    classes[static_cast<size_t>(c)] = bits;
  }
  return classes;
}

constexpr std::array<unsigned char, 256> kClasses = MakeClasses();

inline bool Is(char c, unsigned char bits) { return (kClasses[static_cast<unsigned char>(c)] & bits) != 0; }

// The first byte at or after at with one of bits, or end.
inline size_t Find(const char* data, size_t at, size_t end, unsigned char bits) {
  while (at < end && !Is(data[at], bits)) ++at;
  return at;
}

// The first byte at or after at equal to one of a, b, c (or with class bits
// when that comes first: the bytes a, b, c are those of bits), or end:
// sixteen bytes at a time with SSE2, else eight at a time where the machine
// reads words low byte first (a byte equal to one of them makes its byte of
// word ^ pattern zero, and the lowest zero byte is found exactly).
inline size_t FindAny(const char* data, size_t at, size_t end, char a, char b, char c, unsigned char bits) {
#if defined(__SSE2__)
  const __m128i first = _mm_set1_epi8(a);
  const __m128i second = _mm_set1_epi8(b);
  const __m128i third = _mm_set1_epi8(c);
  for (; at + 16 <= end; at += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, first), _mm_cmpeq_epi8(block, second)),
                                      _mm_cmpeq_epi8(block, third));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
    if (mask) return at + static_cast<size_t>(std::countr_zero(mask));
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kHigh = 0x8080808080808080ULL;
    const auto zeroBytes = [](uint64_t v) { return (v - kOnes) & ~v & kHigh; };
    const uint64_t patternA = kOnes * static_cast<unsigned char>(a);
    const uint64_t patternB = kOnes * static_cast<unsigned char>(b);
    const uint64_t patternC = kOnes * static_cast<unsigned char>(c);
    for (; at + 8 <= end; at += 8) {
      uint64_t word;
      std::memcpy(&word, data + at, sizeof word);
      const uint64_t hits = zeroBytes(word ^ patternA) | zeroBytes(word ^ patternB) | zeroBytes(word ^ patternC);
      if (hits) return at + static_cast<size_t>(std::countr_zero(hits) >> 3);
    }
  }
  return Find(data, at, end, bits);
}

// The first of \\ ( ) at or after at, or end.
inline size_t FindInLiteral(const char* data, size_t at, size_t end) {
  return FindAny(data, at, end, '\\', '(', ')', kInLiteral);
}

// The first line end at or after at, or end: where a comment ends.
inline size_t FindLineEnd(const char* data, size_t at, size_t end) {
  return FindAny(data, at, end, '\r', '\n', '\n', kEndsLine);
}

}  // namespace

inline bool TextShowScanner::Word(size_t start, TextShowOp& op) {
  const auto* word = reinterpret_cast<const unsigned char*>(data_ + start);
  const size_t length = at_ - start;
  using Kind = TextShowOp::Kind;
  const Operand last = last_;
  const bool named = named_;
  last_ = Operand::kNone;
  named_ = false;
  // The length and the first two bytes, one number for words up to two
  // bytes long.
  const uint32_t key = length == 1 ? 1u << 16 | word[0] : length == 2 ? 2u << 16 | word[0] << 8 | word[1] : 0;
  constexpr auto one = [](char c) { return 1u << 16 | static_cast<unsigned char>(c); };
  constexpr auto two = [](char a, char b) { return 2u << 16 | static_cast<unsigned char>(a) << 8 | static_cast<unsigned char>(b); };
  switch (key) {
    case one('q'): return Finish(Kind::kSave, op);
    case one('Q'): return Finish(Kind::kRestore, op);
    case one('\''):
    case one('"'): return last == Operand::kString && Finish(Kind::kShow, op);
    case two('T', 'f'): return named && Finish(Kind::kFont, op);
    case two('T', 'j'): return last == Operand::kString && Finish(Kind::kShow, op);
    case two('T', 'J'): return last == Operand::kArray && Finish(Kind::kShow, op);
    case two('D', 'o'): return last == Operand::kName && Finish(Kind::kDraw, op);
    case two('B', 'T'): return textObjects_ && Finish(Kind::kBeginText, op);
    case two('E', 'T'): return textObjects_ && Finish(Kind::kEndText, op);
    case two('B', 'I'): failed_ = !SkipInlineImage(start); return false;
    case 0: break;
    default: return false;
  }
  const std::string_view text(data_ + start, length);
  if (text == "true" || text == "false" || text == "null") {
    last_ = Operand::kOther;
    named_ = named;
  }
  return false;
}

bool TextShowScanner::Finish(TextShowOp::Kind kind, TextShowOp& op) {
  op.kind = kind;
  op.name = nameView_;
  op.shown = shownView_;
  return true;
}

bool TextShowScanner::Next(TextShowOp& op) {
  if (failed_) return false;
  const char* const data = data_;
  const size_t size = size_;
  // The position is kept here and stored for the steps that read on their
  // own (names, strings, words of interest).
  size_t at = at_;
  while (at < size) {
    const char c = data[at];
    const unsigned char bits = kClasses[static_cast<unsigned char>(c)];
    if (bits & kWhite) {
      ++at;
      continue;
    }
    if (bits & kStartsWord) {
      const size_t start = at;
      at = Find(data, at + 1, size, kEndsWord);
      // Inside an array or a dictionary a word is a value (true, null...).
      // Neither count is ever negative.
      if ((arrays_ | dicts_) != 0) continue;
      if (bits & kStartsNumber) {
        last_ = Operand::kOther;
        continue;
      }
      at_ = at;
      const bool found = Word(start, op);
      if (found || failed_) return found;
      at = at_;
      continue;
    }
    switch (c) {
      case '%':
        at = FindLineEnd(data, at, size);
        break;
      case '/':
        at_ = at;
        ReadName();
        at = at_;
        break;
      case '(':
      case '<':
        if (c == '<' && at + 1 < size && data[at + 1] == '<') {
          if (dicts_ < kMaxObjectNesting) arraysAtDict_[static_cast<size_t>(dicts_)] = arrays_;
          ++dicts_;
          at += 2;
          break;
        }
        at_ = at;
        if (!ReadString(c == '<')) return false;
        at = at_;
        break;
      case '>':
        if (at + 1 < size && data[at + 1] == '>' && dicts_ > 0) {
          --dicts_;
          if (dicts_ < kMaxObjectNesting) arrays_ = arraysAtDict_[static_cast<size_t>(dicts_)];
          at += 2;
          SetLast(Operand::kOther);
        } else {
          ++at;
        }
        break;
      case '[':
        if (arrays_ == 0 && dicts_ == 0) {
          shown_.clear();
          shownView_ = shown_;
        }
        ++arrays_;
        ++at;
        break;
      case ']':
        ++at;
        if (arrays_ > 0 && --arrays_ == 0) SetLast(Operand::kArray);
        break;
      default:
        // ) { } where an operand would start.
        ++at;
        break;
    }
  }
  at_ = at;
  return false;
}

bool TextShowScanner::ReadString(bool hex) {
  // A string of its own replaces the last; those of an array directly in the
  // operands are gathered.
  const bool alone = arrays_ == 0 && dicts_ == 0;
  if (alone) shown_.clear();
  // Bytes nobody wants are not decoded: the string is only passed over.
  const bool kept = shownWanted_ && (alone || (arrays_ == 1 && dicts_ == 0));
  std::string* out = kept ? &shown_ : nullptr;
  std::string_view raw;
  if (hex) {
    if (!ReadHex(out)) return false;
  } else if (!ReadLiteral(out, kept && alone ? &raw : nullptr)) {
    return false;
  }
  // A literal string without escapes is shown from the text itself.
  if (kept) {
    shownView_ = raw.data() ? raw : std::string_view(shown_);
  } else if (alone) {
    shownView_ = std::string_view();
  }
  SetLast(Operand::kString);
  return true;
}

void TextShowScanner::SetLast(Operand kind) {
  if (arrays_ == 0 && dicts_ == 0) last_ = kind;
}

void TextShowScanner::ReadName() {
  const size_t start = at_;
  at_ = Find(data_, at_ + 1, size_, kEndsWord);
  if (arrays_ > 0 || dicts_ > 0) return;
  const std::string_view token(data_ + start, at_ - start);
  // Most names have no escapes: their bytes are the name, read in place.
  // Names are short: a loop here costs less than a call to memchr.
  if (std::find(token.begin(), token.end(), '#') == token.end()) {
    nameView_ = token.substr(1);
  } else {
    name_ = DecodeName(token);
    nameView_ = name_;
  }
  named_ = true;
  last_ = Operand::kName;
}

bool TextShowScanner::ReadLiteral(std::string* out, std::string_view* plain) {
  const size_t start = ++at_;
  int64_t depth = 1;
  bool escaped = false;
  for (at_ = FindInLiteral(data_, at_, size_); at_ < size_; at_ = FindInLiteral(data_, at_ + 1, size_)) {
    const char c = data_[at_];
    if (c == '\\') {
      escaped = true;
      ++at_;
    } else if (c == '(') {
      ++depth;
    } else if (--depth == 0) {
      const std::string_view raw(data_ + start, at_ - start);
      // Without a backslash the bytes stand for themselves.
      if (out && escaped) DecodeLiteralText(raw, *out);
      if (!escaped && plain) {
        *plain = raw;
      } else if (out && !escaped) {
        out->append(raw);
      }
      ++at_;
      return true;
    }
  }
  at_ = size_;
  failed_ = true;
  return false;
}

bool TextShowScanner::ReadHex(std::string* out) {
  const size_t start = ++at_;
  while (at_ < size_ && data_[at_] != '>') ++at_;
  if (at_ >= size_) {
    failed_ = true;
    return false;
  }
  ++at_;
  if (!out) return true;
  // White space between the digits is passed over; an odd last digit counts
  // as followed by 0. Text that is not hexadecimal makes a string that shows
  // nothing.
  const size_t before = out->size();
  int high = -1;
  for (size_t i = start; i + 1 < at_; ++i) {
    const unsigned char c = static_cast<unsigned char>(data_[i]);
    if (IsPdfWhite(c)) continue;
    const int value = HexDigitValue(c);
    if (value < 0) {
      out->resize(before);
      return true;
    }
    if (high < 0) {
      high = value;
    } else {
      out->push_back(static_cast<char>(high * 16 + value));
      high = -1;
    }
  }
  if (high >= 0) out->push_back(static_cast<char>(high * 16));
  return true;
}

// The content parser reads the image, as it does for the whole content, and
// the scan goes on after it.
bool TextShowScanner::SkipInlineImage(size_t start) {
  ContentParser parser(data_ + start, size_ - start);
  ContentOp image;
  try {
    if (!parser.Next(image)) return false;
  } catch (const CPDFException&) {
    return false;
  }
  at_ = start + static_cast<size_t>(parser.Position());
  return true;
}

}  // namespace koyo
