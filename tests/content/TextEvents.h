// The text operators of content, as one line each ("Tf F1", "show <hex of
// the bytes>", "Do Fm", "q", "Q", "BT", "ET"), read two ways: by the text
// scanner, and from the operators the full content parser reads. Content the
// parser reads whole, without compatibility sections, must give both the
// same lines.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "koyo/content/ContentParser.h"
#include "koyo/content/TextShowScanner.h"
#include "koyo/object/CPDFArray.h"
#include "koyo/object/CPDFException.h"
#include "koyo/object/CPDFName.h"
#include "koyo/object/CPDFString.h"

namespace koyo::test {

inline std::string ShowLine(std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string line = "show <";
  for (unsigned char c : bytes) {
    line += kDigits[c >> 4];
    line += kDigits[c & 15];
  }
  return line + ">";
}

// The scanner's lines; *failed (when given) tells whether it stopped at text
// it could not read on. Without textObjects the scanner is asked for no BT
// and ET. With wanted, the bytes of strings are asked for only while the
// font last chosen is one wanted says yes to (from the start: wanted("")).
inline std::vector<std::string> ScannedTextLines(std::string_view text, bool* failed = nullptr,
                                                 bool textObjects = true,
                                                 bool (*wanted)(std::string_view font) = nullptr) {
  TextShowScanner scanner(text.data(), text.size(), textObjects);
  if (wanted) scanner.SetShownWanted(wanted(""));
  TextShowOp op;
  std::vector<std::string> lines;
  using Kind = TextShowOp::Kind;
  while (scanner.Next(op)) {
    switch (op.kind) {
      case Kind::kFont:
        lines.push_back("Tf " + std::string(op.name));
        if (wanted) scanner.SetShownWanted(wanted(op.name));
        break;
      case Kind::kShow: lines.push_back(ShowLine(op.shown)); break;
      case Kind::kDraw: lines.push_back("Do " + std::string(op.name)); break;
      case Kind::kSave: lines.push_back("q"); break;
      case Kind::kRestore: lines.push_back("Q"); break;
      case Kind::kBeginText: lines.push_back("BT"); break;
      case Kind::kEndText: lines.push_back("ET"); break;
    }
  }
  if (failed) *failed = scanner.Failed();
  return lines;
}

// The parser's lines; false when it does not read the text whole or the
// text has a compatibility section (whose operators it does not return).
inline bool ParsedTextLines(std::string_view text, std::vector<std::string>& lines) {
  ContentParser parser(text.data(), text.size());
  ContentOp op;
  auto bytes = [](CPDFObject* value) {
    auto* string = dynamic_cast<CPDFString*>(value);
    return string ? std::string(string->Data(), static_cast<size_t>(string->Length())) : std::string();
  };
  try {
    while (parser.Next(op)) {
      const std::string_view word = op.op->text;
      if (word == "BX") return false;
      if (word == "Tf" || word == "Do") {
        // The name's bytes, a NUL among them included.
        auto* name = static_cast<CPDFName*>(op.operands[0].get());
        lines.push_back(std::string(word) + " " + std::string(name->Data(), static_cast<size_t>(name->Length())));
      } else if (word == "Tj" || word == "'" || word == "\"") {
        lines.push_back(ShowLine(bytes(op.operands.back().get())));
      } else if (word == "TJ") {
        auto* array = static_cast<CPDFArray*>(op.operands[0].get());
        std::string shown;
        for (int32_t i = 0; i < array->Count(); ++i) shown += bytes(array->GetObj(nullptr, i));
        lines.push_back(ShowLine(shown));
      } else if (word == "q" || word == "Q" || word == "BT" || word == "ET") {
        lines.emplace_back(word);
      }
    }
  } catch (const CPDFException&) {
    return false;
  }
  return true;
}

}  // namespace koyo::test
