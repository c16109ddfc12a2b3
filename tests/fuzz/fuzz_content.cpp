// Fuzz target: content stream text on arbitrary bytes, read one operator at a
// time by the parser and whole into graphic objects, and read for its text by
// the text scanner. What is read is written back and read again.
//
// Checks: the parser's views of image bytes and compatibility sections lie
// inside the input; a failed read leaves an Invalid Format record and an empty
// list; text the model reads, the parser reads too; written text reads back
// and writes the same bytes again (one round trip settles it); on text the
// parser reads whole (without compatibility sections) the text scanner finds
// the same text operators as the parser and reads to the end; read as the
// text coverage reads it (no BT and ET, the bytes of some fonts' strings not
// wanted) it finds the same operators, those shows without bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "koyo/content/CPDFGraphObjs.h"
#include "koyo/content/ContentParser.h"
#include "koyo/object/CPDFException.h"
#include "koyo/object/StrSave.h"
#include "tests/content/TextEvents.h"

namespace koyo::fuzz {
namespace {

std::string Written(const CPDFGraphObjs& list) {
  StrSave out;
  Check(out.Open(), "a memory output opens");
  list.Write(out);
  return std::string(out.Data(), static_cast<size_t>(out.Length()));
}

// Reads the text with the parser alone; true when it reads to the end.
bool ParseAll(const char* data, size_t size) {
  ContentParser parser(data, size);
  ContentOp op;
  try {
    while (parser.Next(op)) {
      Check(op.op != nullptr, "every operator read is known");
      if (!op.bytes.empty()) {
        Check(op.bytes.data() >= data && op.bytes.data() + op.bytes.size() <= data + size,
              "byte views lie inside the input");
      }
    }
  } catch (const CPDFException& failure) {
    Check(failure.Type == CPDFException::kInvalidFormat, "parser failures are format failures", failure.Factor);
    return false;
  }
  return true;
}

// The scanner as the text coverage runs it: asked for no BT and ET, and for
// the bytes of strings only while the font last chosen has a name of even
// length. It must find what the full scan found (scanned, scanFailed) but BT
// and ET, with no bytes for the other shows, and stop where that stopped.
void CheckCoverageScan(std::string_view text, const std::vector<std::string>& scanned, bool scanFailed) {
  bool failed = false;
  const std::vector<std::string> lines =
      test::ScannedTextLines(text, &failed, false, [](std::string_view font) { return font.size() % 2 == 0; });
  Check(failed == scanFailed, "the coverage scan stops where the full scan stops");
  std::vector<std::string> expected;
  bool wanted = true;
  for (const std::string& line : scanned) {
    if (line == "BT" || line == "ET") continue;
    if (line.starts_with("Tf ")) wanted = (line.size() - 3) % 2 == 0;
    expected.push_back(!wanted && line.starts_with("show ") ? test::ShowLine({}) : line);
  }
  Check(lines == expected, "the coverage scan finds the full scan's operators, shows of fonts not wanted empty");
}

}  // namespace
}  // namespace koyo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace koyo;
  using namespace koyo::fuzz;
  const char* text = reinterpret_cast<const char*>(data);
  const bool parsed = ParseAll(text, size);
  bool scanFailed = false;
  const std::vector<std::string> scanned = test::ScannedTextLines(std::string_view(text, size), &scanFailed);
  CheckCoverageScan(std::string_view(text, size), scanned, scanFailed);
  std::vector<std::string> expected;
  if (test::ParsedTextLines(std::string_view(text, size), expected)) {
    Check(!scanFailed, "text the parser reads whole, the scanner reads to the end");
    Check(scanned == expected, "the scanner finds the parser's text operators");
  }

  CPDFGraphObjs list;
  CPDFException error;
  if (!list.Read(text, size, &error)) {
    Check(!error.IsEmpty(), "a failed read leaves a record");
    Check(list.Count() == 0, "a failed read leaves an empty list");
    return 0;
  }
  Check(parsed, "text the model reads, the parser reads");
  const std::string first = Written(list);
  CPDFGraphObjs again;
  CPDFException againError;
  Check(again.Read(first.data(), first.size(), &againError), "written text reads back", againError.Factor + "\n" + first);
  Check(Written(again) == first, "a round trip settles", first);
  return 0;
}
