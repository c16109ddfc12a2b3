// Reads content stream text one operator at a time: the operator with its
// operands checked against the operator's shape, an inline image with its
// parameters and a view of its bytes, a compatibility section (BX ... EX) as
// one raw block. Keeps nothing of what it has returned, so a caller that keeps
// only some operators holds only those; image bytes are never copied.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "koyo/content/ContentOperators.h"
#include "koyo/object/CPDFDict.h"
#include "koyo/object/CPDFObject.h"
#include "koyo/object/StrLoad.h"

namespace koyo {

// One operator as read.
struct ContentOp {
  const ContentOperator* op = nullptr;
  std::vector<std::unique_ptr<CPDFObject>> operands;
  // BI: the image's parameters (the keys as written, abbreviated or not).
  std::unique_ptr<CPDFDict> imageParams;
  // BI: the image bytes between ID and EI; EX: the compatibility section
  // between BX and EX without the white space around it. A view into the text
  // being read, valid while it is.
  std::string_view bytes;
  // Position of the operator's first operand (or of the operator) in the text.
  int64_t offset = 0;

  void Reset();
};

class ContentParser {
public:
  // More operands than this before one operator is malformed text (no
  // operator takes more than 33), not a reason to keep collecting.
  static constexpr size_t kMaxOperands = 64;
  // Entries of one inline image's parameter dictionary.
  static constexpr int32_t kMaxImageParams = 64;
  // BX sections inside BX sections.
  static constexpr int32_t kMaxCompatibilityNesting = 256;
  // The module named by the failures the parser raises.
  static constexpr const char* kModule = "ContentParser";

  // data (size bytes) must stay valid while the parser and the views it returns
  // are used.
  ContentParser(const char* data, size_t size);
  ContentParser(const ContentParser&) = delete;
  ContentParser& operator=(const ContentParser&) = delete;

  // Reads the next operator into op (its old contents are dropped). False at
  // the end of the text. Malformed text raises a CPDFException of type Invalid
  // Format: "invalidtoken: <word>" for an unknown operator or a stray
  // delimiter, "typecheck: <operator>" for operands that do not fit the
  // operator, "ioerror" for text that ends inside an operator (operands
  // without their operator, an inline image without EI, BX without EX), and
  // the object reader's failures inside an operand.
  bool Next(ContentOp& op);

  // Position of the next byte to read.
  int64_t Position() const { return in_.Tell(); }

private:
  enum class Token { kEnd, kOperand, kWord };

  Token ReadToken(std::unique_ptr<CPDFObject>& operand, std::string_view& word);
  std::string_view ReadWord();
  void ReadInlineImage(ContentOp& op);
  size_t ImageDataEnd(const CPDFDict& params, size_t start) const;
  void ReadCompatibility();

  const char* data_;
  size_t size_;
  StrLoad in_;
  char word_[StreamLoad::kTokenSize];
  // An EX already read with the BX that opened it, returned next.
  std::unique_ptr<ContentOp> pendingEX_;
};

// Checks op's operands against its operator's shape; for scn and SCN the
// numbers are gathered into one array operand first (then an optional name).
// Raises "typecheck: <operator>" when they do not fit.
void CheckOperands(ContentOp& op);

}  // namespace koyo
