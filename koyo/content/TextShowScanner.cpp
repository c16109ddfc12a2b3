#include "koyo/content/TextShowScanner.h"

#include "koyo/content/ContentParser.h"
#include "koyo/object/CPDFException.h"
#include "koyo/object/CharClass.h"
#include "koyo/object/ObjectReader.h"
#include "koyo/resource/TokenText.h"

namespace koyo {

namespace {

bool StartsNumber(char c) { return IsDecimalDigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'; }

}  // namespace

bool TextShowScanner::Next(TextShowOp& op) {
  while (!failed_ && at_ < size_) {
    const char c = data_[at_];
    if (IsPdfWhite(static_cast<unsigned char>(c))) {
      ++at_;
      continue;
    }
    switch (c) {
      case '%':
        while (at_ < size_ && data_[at_] != '\r' && data_[at_] != '\n') ++at_;
        break;
      case '/':
        ReadName();
        break;
      case '(':
        if (!ReadString(false)) return false;
        break;
      case '<':
        if (at_ + 1 < size_ && data_[at_ + 1] == '<') {
          ++dicts_;
          at_ += 2;
        } else if (!ReadString(true)) {
          return false;
        }
        break;
      case '>':
        if (at_ + 1 < size_ && data_[at_ + 1] == '>' && dicts_ > 0) {
          --dicts_;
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
        while (at_ < size_ && !IsNameTerminator(static_cast<unsigned char>(data_[at_]))) ++at_;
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
  if (word == "Tf") return named && Finish(Kind::kFont, op);
  if (word == "Tj") return last == Operand::kString && Finish(Kind::kShow, op);
  if (word == "TJ") return last == Operand::kArray && Finish(Kind::kShow, op);
  if (word == "Do") return last == Operand::kName && Finish(Kind::kDraw, op);
  if (word == "BT") return Finish(Kind::kBeginText, op);
  if (word == "ET") return Finish(Kind::kEndText, op);
  if (word == "BI") failed_ = !SkipInlineImage(start);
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
  const size_t start = at_++;
  while (at_ < size_ && !IsNameTerminator(static_cast<unsigned char>(data_[at_]))) ++at_;
  if (arrays_ > 0 || dicts_ > 0) return;
  name_ = DecodeName(std::string_view(data_ + start, at_ - start));
  named_ = true;
  last_ = Operand::kName;
}

bool TextShowScanner::ReadLiteral(std::string* out) {
  const size_t start = ++at_;
  int64_t depth = 1;
  for (; at_ < size_; ++at_) {
    const char c = data_[at_];
    if (c == '\\') {
      ++at_;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && --depth == 0) {
      if (out) DecodeLiteralText(std::string_view(data_ + start, at_ - start), *out);
      ++at_;
      return true;
    }
  }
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
