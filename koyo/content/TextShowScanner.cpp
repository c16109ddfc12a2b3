#include "koyo/content/TextShowScanner.h"

#include <array>
#include <bit>
#include <cstring>

#include "koyo/content/ContentParser.h"
#include "koyo/object/CPDFException.h"
#include "koyo/object/CharClass.h"
#include "koyo/object/ObjectReader.h"
#include "koyo/resource/TokenText.h"

namespace koyo {

namespace {

bool StartsNumber(char c) { return IsDecimalDigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'; }

// Byte classes the scanner's loops test, one table lookup a byte.
enum : unsigned char {
  kWhite = 1,
  // Ends a name, a number or an operator.
  kEndsWord = 2,
  // Matters inside a literal string: \ ( ).
  kInLiteral = 4,
  // Ends a comment.
  kEndsLine = 8,
};

constexpr std::array<unsigned char, 256> MakeClasses() {
  std::array<unsigned char, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    unsigned char bits = 0;
    if (IsPdfWhite(c)) bits |= kWhite;
    if (IsNameTerminator(c)) bits |= kEndsWord;
    if (c == '\\' || c == '(' || c == ')') bits |= kInLiteral;
    if (c == '\r' || c == '\n') bits |= kEndsLine;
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

// The first of \\ ( ) at or after at, or end: eight bytes at a time where
// the machine reads words low byte first (a byte equal to one of them makes
// its byte of word ^ pattern zero, and the lowest zero byte is found
// exactly).
inline size_t FindInLiteral(const char* data, size_t at, size_t end) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kHigh = 0x8080808080808080ULL;
    const auto zeroBytes = [](uint64_t v) { return (v - kOnes) & ~v & kHigh; };
    for (; at + 8 <= end; at += 8) {
      uint64_t word;
      std::memcpy(&word, data + at, sizeof word);
      const uint64_t hits =
          zeroBytes(word ^ (kOnes * '\\')) | zeroBytes(word ^ (kOnes * '(')) | zeroBytes(word ^ (kOnes * ')'));
      if (hits) return at + static_cast<size_t>(std::countr_zero(hits) >> 3);
    }
  }
  return Find(data, at, end, kInLiteral);
}

}  // namespace

bool TextShowScanner::Next(TextShowOp& op) {
  while (!failed_ && at_ < size_) {
    const char c = data_[at_];
    if (Is(c, kWhite)) {
      ++at_;
      continue;
    }
    switch (c) {
      case '%':
        at_ = Find(data_, at_, size_, kEndsLine);
        break;
      case '/':
        ReadName();
        break;
      case '(':
        if (!ReadString(false)) return false;
        break;
      case '<':
        if (at_ + 1 < size_ && data_[at_ + 1] == '<') {
          if (dicts_ < kMaxObjectNesting) arraysAtDict_[static_cast<size_t>(dicts_)] = arrays_;
          ++dicts_;
          at_ += 2;
        } else if (!ReadString(true)) {
          return false;
        }
        break;
      case '>':
        if (at_ + 1 < size_ && data_[at_ + 1] == '>' && dicts_ > 0) {
          --dicts_;
          if (dicts_ < kMaxObjectNesting) arrays_ = arraysAtDict_[static_cast<size_t>(dicts_)];
          at_ += 2;
          SetLast(Operand::kOther);
        } else {
          ++at_;
        }
        break;
      case '[':
        if (arrays_ == 0 && dicts_ == 0) shown_.clear();
        ++arrays_;
        ++at_;
        break;
      case ']':
        ++at_;
        if (arrays_ > 0 && --arrays_ == 0) SetLast(Operand::kArray);
        break;
      case ')':
      case '{':
      case '}':
        ++at_;
        break;
      default: {
        const size_t start = at_;
        at_ = Find(data_, at_ + 1, size_, kEndsWord);
        if (StartsNumber(c)) {
          SetLast(Operand::kOther);
        } else if (Word(start, op)) {
          return true;
        }
        break;
      }
    }
  }
  return false;
}

bool TextShowScanner::ReadString(bool hex) {
  // A string of its own replaces the last; those of an array directly in the
  // operands are gathered.
  const bool alone = arrays_ == 0 && dicts_ == 0;
  if (alone) shown_.clear();
  std::string* out = alone || (arrays_ == 1 && dicts_ == 0) ? &shown_ : nullptr;
  if (!(hex ? ReadHex(out) : ReadLiteral(out))) return false;
  SetLast(Operand::kString);
  return true;
}

void TextShowScanner::SetLast(Operand kind) {
  if (arrays_ == 0 && dicts_ == 0) last_ = kind;
}

bool TextShowScanner::Word(size_t start, TextShowOp& op) {
  const std::string_view word(data_ + start, at_ - start);
  // Inside an array or a dictionary a word is a value (true, null...).
  if (arrays_ > 0 || dicts_ > 0) return false;
  using Kind = TextShowOp::Kind;
  const Operand last = last_;
  const bool named = named_;
  last_ = Operand::kNone;
  named_ = false;
  if (word.size() == 1) {
    switch (word[0]) {
      case 'q': return Finish(Kind::kSave, op);
      case 'Q': return Finish(Kind::kRestore, op);
      case '\'':
      case '"': return last == Operand::kString && Finish(Kind::kShow, op);
      default: return false;
    }
  }
  if (word.size() == 2) {
    switch (static_cast<unsigned char>(word[0]) << 8 | static_cast<unsigned char>(word[1])) {
      case 'T' << 8 | 'f': return named && Finish(Kind::kFont, op);
      case 'T' << 8 | 'j': return last == Operand::kString && Finish(Kind::kShow, op);
      case 'T' << 8 | 'J': return last == Operand::kArray && Finish(Kind::kShow, op);
      case 'D' << 8 | 'o': return last == Operand::kName && Finish(Kind::kDraw, op);
      case 'B' << 8 | 'T': return Finish(Kind::kBeginText, op);
      case 'E' << 8 | 'T': return Finish(Kind::kEndText, op);
      case 'B' << 8 | 'I': failed_ = !SkipInlineImage(start); return false;
      default: return false;
    }
  }
  if (word == "true" || word == "false" || word == "null") {
    last_ = Operand::kOther;
    named_ = named;
  }
  return false;
}

bool TextShowScanner::Finish(TextShowOp::Kind kind, TextShowOp& op) {
  op.kind = kind;
  op.name = name_;
  op.shown = shown_;
  return true;
}

void TextShowScanner::ReadName() {
  const size_t start = at_;
  at_ = Find(data_, at_ + 1, size_, kEndsWord);
  if (arrays_ > 0 || dicts_ > 0) return;
  const std::string_view token(data_ + start, at_ - start);
  // Most names have no escapes: their bytes are the name.
  if (token.find('#') == std::string_view::npos) {
    name_.assign(token.data() + 1, token.size() - 1);
  } else {
    name_ = DecodeName(token);
  }
  named_ = true;
  last_ = Operand::kName;
}

bool TextShowScanner::ReadLiteral(std::string* out) {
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
      if (out && !escaped) out->append(raw);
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
