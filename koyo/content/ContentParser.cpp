/*
 * Turns content stream text into operators one at a time. Next gathers operand objects through the
 * object reader's functions until a word names an operator, looks that operator up, checks the
 * operands against its shape and returns the op. On BI, ReadInlineImage reads the parameters up to
 * ID, finds the data's end with ImageDataEnd and seeks past EI. On BX, ReadCompatibility skips to
 * the matching EX and parks that EX in pendingEX_, which the next call to Next returns before
 * reading more text. Failures are raised as invalid-format exceptions naming this module.
 */
#include "koyo/content/ContentParser.h"

#include <cstring>
#include <string>

#include "koyo/object/CPDFArray.h"
#include "koyo/object/CPDFBool.h"
#include "koyo/object/CPDFException.h"
#include "koyo/object/CPDFName.h"
#include "koyo/object/CPDFNull.h"
#include "koyo/object/CPDFNumber.h"
#include "koyo/object/CPDFString.h"
#include "koyo/object/CharClass.h"
#include "koyo/object/ObjectReader.h"

namespace koyo {

namespace {

// Every failure is reported under the method name Next, including those raised from the helpers it
// calls.
constexpr const char* kMethod = "Next";
// Input buffer of the reader: content streams are read in large steps.
constexpr int32_t kBufferSize = 1 << 16;

[[noreturn]] void Fail(const char* factor) {
  ThrowPDF(ContentParser::kModule, kMethod, CPDFException::kInvalidFormat, factor);
}

// Only the first 64 bytes of the word go into the message, so an overlong token still gives a
// short text.
[[noreturn]] void FailWord(const char* what, std::string_view word) {
  std::string text(word.substr(0, 64));
  ThrowPDFFormat(ContentParser::kModule, kMethod, CPDFException::kInvalidFormat, "%s: %s", what, text.c_str());
}

bool IsNumber(const CPDFObject* obj) { return obj && obj->IsType(CPDFObject::kNumber); }
bool IsName(const CPDFObject* obj) { return obj && obj->IsType(CPDFObject::kName); }

// Checks the half-open range [from, to); an empty range passes.
bool AllNumbers(const std::vector<std::unique_ptr<CPDFObject>>& operands, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    if (!IsNumber(operands[i].get())) return false;
  }
  return true;
}

// True when the operand count and types match the operator's shape; for kNumbers and kColorPattern
// the count must lie within the operator's minOperands..maxOperands.
bool FitsShape(ContentOp& op) {
  auto& operands = op.operands;
  const ContentOperator& info = *op.op;
  const size_t n = operands.size();
  // A null operand never matches a type.
  auto is = [&](size_t i, int32_t type) { return operands[i] && operands[i]->IsType(type); };
  switch (info.shape) {
    case OperandShape::kNone:
    case OperandShape::kCompatibility:
    case OperandShape::kInlineImage:
      return n == 0;
    case OperandShape::kNumbers:
      return n >= info.minOperands && n <= info.maxOperands && AllNumbers(operands, 0, n);
    case OperandShape::kName:
      return n == 1 && is(0, CPDFObject::kName);
    case OperandShape::kString:
      return n == 1 && is(0, CPDFObject::kString);
    case OperandShape::kArray:
      return n == 1 && is(0, CPDFObject::kArray);
    case OperandShape::kDash:
      return n == 2 && is(0, CPDFObject::kArray) && is(1, CPDFObject::kNumber);
    case OperandShape::kFont:
      return n == 2 && is(0, CPDFObject::kName) && is(1, CPDFObject::kNumber);
    case OperandShape::kTagProperties:
      return n == 2 && is(0, CPDFObject::kName) && (is(1, CPDFObject::kName) || is(1, CPDFObject::kDict));
    // Operands 0 and 1 are numbers and operand 2 is the string, as in "0 2 (Hi) \"".
    case OperandShape::kQuote:
      return n == 3 && AllNumbers(operands, 0, 2) && is(2, CPDFObject::kString);
    // Only the last operand may be a name: "0.5 0.2 0.1 /P1 scn" gives n 4, pattern true and three
    // numbers to check, while "/P1 0.5 scn" fails because operand 0 is not a number.
    case OperandShape::kColorPattern: {
      if (n < info.minOperands || n > info.maxOperands) return false;
      const bool pattern = IsName(operands[n - 1].get());
      const size_t numbers = pattern ? n - 1 : n;
      return AllNumbers(operands, 0, numbers);
    }
  }
  // Reached only for a shape value outside the cases above.
  return false;
}

// scn and SCN keep their numbers as one array operand, then the pattern name.
void GatherColor(ContentOp& op) {
  // Numbers keep their order in the array, each released to Push_Back; a name is held aside so it
  // ends up after the array, so "1 0 0 /P scn" becomes [1 0 0] /P.
  auto array = std::make_unique<CPDFArray>();
  std::unique_ptr<CPDFObject> pattern;
  for (auto& operand : op.operands) {
    if (IsName(operand.get())) {
      pattern = std::move(operand);
    } else if (!array->Push_Back(nullptr, operand.release())) {
      ThrowPDF(ContentParser::kModule, kMethod, CPDFException::kInternal, "CPDFArray::Push_Back()");
    }
  }
  // The loop leaves only empty pointers behind, so the list is rebuilt.
  op.operands.clear();
  op.operands.push_back(std::move(array));
  if (pattern) op.operands.push_back(std::move(pattern));
}

// A word ends at the end of the text, at white space, at a delimiter or at a comment sign.
bool IsEndOfWord(const char* data, size_t size, size_t at) {
  return at >= size || IsPdfWhite(static_cast<unsigned char>(data[at])) ||
         IsPdfDelimiter(static_cast<unsigned char>(data[at])) || data[at] == '%';
}

// The value under the first of two keys present (full and abbreviated name).
CPDFObject* Param(const CPDFDict& params, const char* key, const char* shortKey) {
  // The full key wins when both are present.
  CPDFObject* value = params.GetValue(nullptr, key);
  return value ? value : params.GetValue(nullptr, shortKey);
}

int64_t IntParam(const CPDFDict& params, const char* key, const char* shortKey, int64_t fallback) {
  // A missing key or a value that is not a number gives fallback.
  auto* number = dynamic_cast<CPDFNumber*>(Param(params, key, shortKey));
  return number ? number->GetInt() : fallback;
}

// Components of an inline image's colour space; 0 when they cannot be told
// (a colour space named in the resources, or one of no known kind).
int64_t Components(const CPDFDict& params) {
  auto* mask = dynamic_cast<CPDFBool*>(Param(params, "ImageMask", "IM"));
  // An image mask has one component whatever colour space is given.
  if (mask && mask->GetValue()) return 1;
  CPDFObject* space = Param(params, "ColorSpace", "CS");
  // For an array colour space such as [/Indexed /DeviceRGB 255 <...>] the first element names the
  // kind, here Indexed with one component.
  if (auto* array = dynamic_cast<CPDFArray*>(space)) space = array->GetObj(nullptr, 0);
  auto* name = dynamic_cast<CPDFName*>(space);
  if (!name) return 0;
  static constexpr struct {
    const char* name;
    int64_t components;
  } kSpaces[] = {{"G", 1},     {"DeviceGray", 1}, {"CalGray", 1},    {"I", 1},
                 {"Indexed", 1}, {"RGB", 3},      {"DeviceRGB", 3},  {"CalRGB", 3},
                 {"CMYK", 4},  {"DeviceCMYK", 4}};
  for (const auto& space : kSpaces) {
    if (*name == space.name) return space.components;
  }
  return 0;
}

}  // namespace

// Every field is cleared so an op reused across calls carries nothing from the last operator.
void ContentOp::Reset() {
  op = nullptr;
  operands.clear();
  imageParams.reset();
  bytes = std::string_view();
  offset = 0;
}

void CheckOperands(ContentOp& op) {
  if (!FitsShape(op)) FailWord("typecheck", op.op->text);
  // Gathering comes after the check, since the kColorPattern check reads the numbers as separate
  // operands.
  if (op.op->shape == OperandShape::kColorPattern) GatherColor(op);
}

// Null data is read as empty text, so the first Next returns false.
ContentParser::ContentParser(const char* data, size_t size) : data_(data ? data : ""), size_(data ? size : 0) {
  in_.Open(data_, static_cast<int64_t>(size_), kBufferSize);
}

ContentParser::Token ContentParser::ReadToken(std::unique_ptr<CPDFObject>& operand, std::string_view& word) {
  in_.SkipWhiteAndComments();
  const int c = in_.Peek();
  if (c < 0) return Token::kEnd;
  switch (c) {
    // Closing brackets and braces cannot start an operand or an operator.
    case ')':
    case '>':
    case ']':
    case '{':
    case '}': {
      const char text[2] = {static_cast<char>(c), 0};
      FailWord("invalidtoken", text);
    }
    case '<': {
      const int64_t at = in_.Tell();
      // The reader's position is an offset into data_, so the byte after '<' is read directly to
      // tell a dictionary from a hexadecimal string.
      if (static_cast<size_t>(at) + 1 < size_ && data_[at + 1] == '<') {
        // A dictionary operand: read as a dictionary only, never as the start
        // of a stream object.
        auto dict = std::make_unique<CPDFDict>();
        ReadDict(*dict, nullptr, in_, nullptr);
        operand = std::move(dict);
      } else {
        operand = ReadStringObject(nullptr, in_, nullptr);
      }
      return Token::kOperand;
    }
    // These bytes start true, false and null as well as operators such as f and n, so they are
    // read as words rather than as objects.
    case 't':
    case 'f':
    case 'n':
      break;
    default:
      // Regular bytes start an operator word; delimiters, digits, signs and dots start an object
      // built by the object reader.
      if (!IsPdfDelimiter(c) && !IsDecimalDigit(c) && c != '+' && c != '-' && c != '.') break;
      operand = ReadObject(nullptr, in_, nullptr);
      if (!operand) Fail("ioerror");
      return Token::kOperand;
  }
  word = ReadWord();
  // true, false and null are words in the text but operands to the operator.
  if (word == "true" || word == "false") {
    operand = std::make_unique<CPDFBool>(word == "true");
    return Token::kOperand;
  }
  if (word == "null") {
    operand = std::make_unique<CPDFNull>();
    return Token::kOperand;
  }
  return Token::kWord;
}

std::string_view ContentParser::ReadWord() {
  const int64_t start = in_.Tell();
  // GetToken copies at most sizeof word_ bytes, so the position after it shows whether the word
  // was cut short.
  if (!in_.GetToken(word_, sizeof word_)) Fail("ioerror");
  const int64_t end = in_.Tell();
  // A word longer than the buffer names no operator: its first bytes name the
  // fault.
  if (!IsEndOfWord(data_, size_, static_cast<size_t>(end))) FailWord("invalidtoken", word_);
  // The view points into data_, not into word_, so it stays valid after the next token overwrites
  // the buffer.
  return std::string_view(data_ + start, static_cast<size_t>(end - start));
}

bool ContentParser::Next(ContentOp& op) {
  op.Reset();
  // An EX read together with its BX is returned before any more text is read.
  if (pendingEX_) {
    op = std::move(*pendingEX_);
    pendingEX_.reset();
    return true;
  }
  for (;;) {
    std::unique_ptr<CPDFObject> operand;
    std::string_view word;
    // White space is skipped before taking the position so offset points at the token itself.
    in_.SkipWhiteAndComments();
    const int64_t at = in_.Tell();
    const Token token = ReadToken(operand, word);
    if (token == Token::kEnd) {
      // Operands with no operator after them before the end are malformed.
      if (!op.operands.empty()) Fail("ioerror");
      return false;
    }
    // offset is set by the first token of the op, whether operand or operator.
    if (op.operands.empty()) op.offset = at;
    if (token == Token::kOperand) {
      if (op.operands.size() >= kMaxOperands) Fail("limitcheck");
      op.operands.push_back(std::move(operand));
      continue;
    }
    op.op = FindContentOperator(word);
    if (!op.op) FailWord("invalidtoken", word);
    // EX is accepted only as the end of a BX section, which ReadCompatibility consumes; an EX met
    // here has no BX.
    if (op.op->kind == kPageDescriptionKind && op.op->type == kOp_EX) FailWord("invalidtoken", word);
    CheckOperands(op);
    if (op.op->shape == OperandShape::kInlineImage) ReadInlineImage(op);
    // ReadCompatibility fills pendingEX_, so "BX foo 1 EX" yields BX now and, on the next call, EX
    // with bytes "foo 1".
    if (op.op->kind == kPageDescriptionKind && op.op->type == kOp_BX) ReadCompatibility();
    return true;
  }
}

void ContentParser::ReadInlineImage(ContentOp& op) {
  auto params = std::make_unique<CPDFDict>();
  // Key and value pairs are read until the word ID; count bounds the number of pairs.
  for (int32_t count = 0;; ++count) {
    std::unique_ptr<CPDFObject> key;
    std::string_view word;
    Token token = ReadToken(key, word);
    if (token == Token::kEnd) Fail("ioerror");
    if (token == Token::kWord) {
      if (word == "ID") break;
      FailWord("invalidtoken", word);
    }
    auto* name = dynamic_cast<CPDFName*>(key.get());
    if (!name) FailWord("typecheck", "BI");
    if (count >= kMaxImageParams) Fail("limitcheck");
    std::unique_ptr<CPDFObject> value;
    token = ReadToken(value, word);
    if (token == Token::kEnd) Fail("ioerror");
    // A value that is an operator word rather than an object makes the dictionary malformed.
    if (token == Token::kWord) FailWord("typecheck", "BI");
    if (!params->Insert(*name, value.release())) {
      ThrowPDF(kModule, kMethod, CPDFException::kInternal, "CPDFDict::Insert()");
    }
  }
  size_t start = static_cast<size_t>(in_.Tell());
  // One white-space byte separates ID from the data.
  if (start < size_ && IsPdfWhite(static_cast<unsigned char>(data_[start]))) ++start;
  size_t resume = 0;
  // ImageDataEnd raises ioerror when it finds no EI, and each end it returns is followed, after
  // white space, by EI, so resume lands on the E.
  const size_t end = ImageDataEnd(*params, start);
  // end is where the data stops; EI follows after white space.
  resume = end;
  while (resume < size_ && IsPdfWhite(static_cast<unsigned char>(data_[resume]))) ++resume;
  // Two bytes pass over E and I, leaving the reader after EI.
  resume += 2;
  if (in_.Seek(static_cast<int64_t>(resume)) != 0) Fail("ioerror");
  op.imageParams = std::move(params);
  // The bytes are a view into the caller's text; nothing is copied.
  op.bytes = std::string_view(data_ + start, end - start);
}

// Where an inline image's data ends: after the length its parameters give
// (an explicit Length, or the size of unfiltered samples) when EI follows
// there, else before the first EI that stands as a word of its own.
size_t ContentParser::ImageDataEnd(const CPDFDict& params, size_t start) const {
  // True when length data bytes are followed, after optional white space, by EI as a word of its
  // own; lengths beyond the remaining text fail.
  auto endsAt = [&](int64_t length) {
    if (length < 0 || static_cast<uint64_t>(length) > size_ - start) return false;
    size_t at = start + static_cast<size_t>(length);
    while (at < size_ && IsPdfWhite(static_cast<unsigned char>(data_[at]))) ++at;
    return at + 2 <= size_ && data_[at] == 'E' && data_[at + 1] == 'I' && IsEndOfWord(data_, size_, at + 2);
  };
  const int64_t explicitLength = IntParam(params, "Length", "L", -1);
  // An explicit Length is used only when EI follows it.
  if (explicitLength >= 0 && endsAt(explicitLength)) return start + static_cast<size_t>(explicitLength);
  // With a filter the encoded size cannot be computed, so only the search below remains.
  if (!Param(params, "Filter", "F")) {
    const int64_t width = IntParam(params, "Width", "W", 0);
    const int64_t height = IntParam(params, "Height", "H", 0);
    const int64_t components = Components(params);
    auto* mask = dynamic_cast<CPDFBool*>(Param(params, "ImageMask", "IM"));
    const int64_t bits = mask && mask->GetValue() ? 1 : IntParam(params, "BitsPerComponent", "BPC", 8);
    // Sizes beyond the text cannot be the data's: the products stay small.
    const int64_t limit = static_cast<int64_t>(size_);
    if (width > 0 && height > 0 && components > 0 && bits > 0 && bits <= 16 && width <= limit * 8 &&
        height <= limit) {
      // Rows are padded to whole bytes: W 10, H 2, DeviceRGB and 8 bits give 30 bytes a row and 60
      // in all; W 10 with one 1-bit component gives 2 bytes a row.
      const int64_t rowBytes = (width * components * bits + 7) / 8;
      if (rowBytes <= limit && rowBytes * height <= limit && endsAt(rowBytes * height)) {
        return start + static_cast<size_t>(rowBytes * height);
      }
    }
  }
  const std::string_view text(data_, size_);
  // A candidate EI needs white space before it, unless it starts the data, and a word end after
  // it.
  for (size_t at = text.find("EI", start); at != std::string_view::npos; at = text.find("EI", at + 1)) {
    const bool before = at == start || IsPdfWhite(static_cast<unsigned char>(data_[at - 1]));
    // The white byte before EI separates it from the data and is left out; an EI at start means
    // empty data.
    if (before && IsEndOfWord(data_, size_, at + 2)) return at > start ? at - 1 : at;
  }
  Fail("ioerror");
}

void ContentParser::ReadCompatibility() {
  // start is the position just after BX; the section's bytes are taken from there.
  const size_t start = static_cast<size_t>(in_.Tell());
  int32_t depth = 1;
  for (;;) {
    std::unique_ptr<CPDFObject> operand;
    std::string_view word;
    in_.SkipWhiteAndComments();
    const size_t at = static_cast<size_t>(in_.Tell());
    const Token token = ReadToken(operand, word);
    if (token == Token::kEnd) Fail("ioerror");
    if (token == Token::kOperand) continue;
    // An inline image inside the section is read whole, so its data bytes are not taken as tokens
    // and an EX among them does not end the section.
    if (word == "BI") {
      ContentOp image;
      ReadInlineImage(image);
    } else if (word == "BX") {
      if (++depth > kMaxCompatibilityNesting) Fail("limitcheck");
    } else if (word == "EX" && --depth == 0) {
      // White space at both ends of the section is trimmed from its bytes.
      size_t first = start;
      size_t last = at;
      while (first < last && IsPdfWhite(static_cast<unsigned char>(data_[first]))) ++first;
      while (last > first && IsPdfWhite(static_cast<unsigned char>(data_[last - 1]))) --last;
      pendingEX_ = std::make_unique<ContentOp>();
      pendingEX_->op = FindContentOperator("EX");
      pendingEX_->bytes = std::string_view(data_ + first, last - first);
      // The EX op's offset is that of the EX word, not of the section.
      pendingEX_->offset = static_cast<int64_t>(at);
      return;
    }
  }
}

}  // namespace koyo
