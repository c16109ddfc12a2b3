// Reads content stream text for the text it shows and nothing else: the
// operators that choose a font (Tf), show strings (Tj, TJ, ', "), save and
// restore the graphics state (q, Q), draw an XObject (Do) and open and close
// a text object (BT, ET), each with the operand it needs. Every other
// operator and operand is passed over without making an object, and an
// inline image is passed over whole, data included. Unknown operators are
// passed over as well: what text follows them still counts.
// Memory does not grow with the text: only the last name and the bytes of the
// last string (or of the strings of the last array) are kept, and those only
// where they differ from the text's own bytes.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "koyo/object/ObjectReader.h"

namespace koyo {

struct TextShowOp {
  enum class Kind { kFont, kShow, kSave, kRestore, kDraw, kBeginText, kEndText };
  Kind kind = Kind::kSave;
  // kFont, kDraw: the resource name operand, #xx escapes decoded.
  std::string_view name;
  // kShow: the bytes shown, escapes decoded (TJ: its strings one after the
  // other).
  std::string_view shown;
};

class TextShowScanner {
public:
  // data (size bytes) must stay valid while the scanner is used; the views
  // of an op are valid until the next call. textObjects: BT and ET are
  // returned (without, they are read as operators and passed over, for a
  // reader that has no use for them).
  TextShowScanner(const char* data, size_t size, bool textObjects = true)
      : data_(data), size_(size), textObjects_(textObjects) {}
  TextShowScanner(const TextShowScanner&) = delete;
  TextShowScanner& operator=(const TextShowScanner&) = delete;

  // The next operator of interest whose operands fit it. False at the end of
  // the text, and at text that cannot be read on (a string or an inline
  // image that does not end): Failed() then says so.
  bool Next(TextShowOp& op);
  bool Failed() const { return failed_; }
  // Whether the bytes of the strings read from now on are wanted (they are
  // at first). Without, strings are passed over undecoded and a kShow op
  // shows no bytes: for a reader that counts nothing shown with the font
  // chosen.
  void SetShownWanted(bool wanted) { shownWanted_ = wanted; }
  // Position of the next byte to read.
  size_t Position() const { return at_; }

private:
  enum class Operand { kNone, kName, kString, kArray, kOther };

  // Handles the word [start, at_); true when it is an operator of interest
  // whose operands fit, with op filled.
  // Inlined into Next, which calls it for every operator.
  [[gnu::always_inline]] bool Word(size_t start, TextShowOp& op);
  bool Finish(TextShowOp::Kind kind, TextShowOp& op);
  void ReadName();
  // A literal (hex false) or hexadecimal string operand.
  bool ReadString(bool hex);
  // plain (when given) receives the string's bytes in the text when it has
  // no escapes, and out is then left alone.
  bool ReadLiteral(std::string* out, std::string_view* plain);
  bool ReadHex(std::string* out);
  bool SkipInlineImage(size_t start);
  // kind is the last operand read, unless it lies in an array or dictionary.
  void SetLast(Operand kind);

  const char* data_;
  size_t size_;
  size_t at_ = 0;
  bool textObjects_;
  bool shownWanted_ = true;
  bool failed_ = false;
  // Arrays and dictionaries open around the position.
  int32_t arrays_ = 0;
  int32_t dicts_ = 0;
  // The arrays open when each dictionary opened: its end closes those opened
  // inside it, as the object reader reads an array whose closing bracket was
  // lost (deeper nesting than the reader's fails there anyway).
  std::array<int32_t, kMaxObjectNesting> arraysAtDict_{};
  // The last operand since the last operator (in arrays and dictionaries:
  // the array or dictionary that holds it).
  Operand last_ = Operand::kNone;
  // A name was among the operands since the last operator.
  bool named_ = false;
  // The last name and the bytes shown by the last string (or array): views
  // of the text itself, or of name_ and shown_ where escapes were decoded or
  // the strings of an array gathered.
  std::string_view nameView_;
  std::string_view shownView_;
  std::string name_;
  std::string shown_;
};

}  // namespace koyo
