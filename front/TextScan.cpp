#include "front/TextScan.h"

#include <algorithm>
#include <cstring>

#include "front/CPDFLib.h"
#include "koyo/content/ContentParser.h"
#include "koyo/resource/CMapFile.h"
#include "koyo/document/CPDFDoc.h"
#include "koyo/filter/DecodedData.h"
#include "koyo/font/CPDFType0Font.h"
#include "koyo/object/CPDFArray.h"
#include "koyo/object/CPDFException.h"
#include "koyo/object/CPDFName.h"
#include "koyo/object/CPDFStream.h"
#include "koyo/object/CPDFString.h"
#include "koyo/structure/CPDFPage.h"
#include "koyo/sysfont/FaceReader.h"

namespace kanafix {

using koyo::CPDFObject;

struct TextScan::Font {
  FontVisit visit;
  std::string baseFont;
  // A font over the same CMap, not part of the document: it reads the codes.
  koyo::CPDFType0Font reader;
  std::string encoding;
  // The distinct codes shown and their Unicode values, when kept.
  std::map<std::string, uint32_t> codes;
  int64_t characters = 0;
  std::set<uint32_t> seen;
  std::vector<uint32_t> order;
  int32_t unreadablePages = 0;
  // The codes shown on the page being read, converted once the page is done.
  std::string pending;
};

namespace {

// q nested deeper than this stops tracking the font of saved states.
constexpr size_t kMaxSavedFonts = 1024;

// The decoded bytes of one content stream, at most limit; false when it
// cannot be decoded whole.
bool StreamText(koyo::CPDFStream& stream, std::string& text, int64_t limit) {
  koyo::FilterRun run;
  run.maxDecodedSize = std::max<int64_t>(limit, 0);
  koyo::DecodedData decoded = koyo::DecodeStreamData(stream, run);
  if (decoded.result != koyo::DecodeResult::kDecoded && decoded.result != koyo::DecodeResult::kDamaged) return false;
  text.append(reinterpret_cast<const char*>(decoded.bytes.Data()), decoded.bytes.Size());
  return true;
}

// The page's content, its streams joined by a space; false when a part of it
// cannot be read.
bool PageText(koyo::CPDFDoc* doc, koyo::CPDFPage& page, std::string& text) {
  CPDFObject* contents = page.Get_Contents();
  if (!contents) return true;
  std::vector<koyo::CPDFStream*> streams;
  if (auto* array = dynamic_cast<koyo::CPDFArray*>(contents); array && contents->IsType(CPDFObject::kArray)) {
    for (int32_t i = 0; i < array->Count(); ++i) {
      auto* stream = dynamic_cast<koyo::CPDFStream*>(array->GetObj(doc, i));
      if (!stream) return false;
      streams.push_back(stream);
    }
  } else if (auto* stream = dynamic_cast<koyo::CPDFStream*>(contents)) {
    streams.push_back(stream);
  } else {
    return false;
  }
  for (koyo::CPDFStream* stream : streams) {
    if (!StreamText(*stream, text, TextScan::kMaxContentBytes - static_cast<int64_t>(text.size()))) return false;
    text += ' ';
  }
  return true;
}

}  // namespace

TextScan::TextScan(koyo::CPDFDoc* doc, koyo::CPDFLib* library, bool keepCodes)
    : doc_(doc), library_(library), keepCodes_(keepCodes) {}

TextScan::~TextScan() = default;

void TextScan::AddFont(const std::pair<int32_t, int32_t>& key, const FontVisit& visit, const std::string& baseFont,
                       const std::string& encoding) {
  auto font = std::make_unique<Font>();
  font->visit = visit;
  font->baseFont = baseFont;
  font->encoding = encoding;
  if (!font->reader.Create(doc_, baseFont.c_str(), new koyo::CPDFArray, encoding.c_str())) return;
  byKey_[key] = font.get();
  fonts_.push_back(std::move(font));
}

void TextScan::UseOnPage(const std::string& resourceName, const std::pair<int32_t, int32_t>& key) {
  auto it = byKey_.find(key);
  if (it != byKey_.end()) pageFonts_[resourceName] = it->second;
}

void TextScan::FinishPage(koyo::CPDFPage& page) {
  if (pageFonts_.empty()) return;
  std::string text;
  if (PageText(doc_, page, text)) {
    Scan(text);
    for (auto& entry : pageFonts_) {
      Font& font = *entry.second;
      Show(font, reinterpret_cast<const unsigned char*>(font.pending.data()), font.pending.size());
      font.pending.clear();
    }
  } else {
    std::set<Font*> fonts;
    for (auto& entry : pageFonts_) fonts.insert(entry.second);
    for (Font* font : fonts) ++font->unreadablePages;
  }
  pageFonts_.clear();
}

void TextScan::Scan(const std::string& text) {
  koyo::ContentParser parser(text.data(), text.size());
  koyo::ContentOp op;
  Font* current = nullptr;
  std::vector<Font*> saved;
  auto stringOf = [](CPDFObject* value) { return dynamic_cast<koyo::CPDFString*>(value); };
  try {
    while (parser.Next(op)) {
      const std::string_view word = op.op->text;
      if (word == "Tf") {
        auto* name = dynamic_cast<koyo::CPDFName*>(op.operands[0].get());
        auto it = name ? pageFonts_.find(name->c_str()) : pageFonts_.end();
        current = it == pageFonts_.end() ? nullptr : it->second;
      } else if (word == "q") {
        if (saved.size() < kMaxSavedFonts) saved.push_back(current);
      } else if (word == "Q") {
        if (!saved.empty()) {
          current = saved.back();
          saved.pop_back();
        }
      } else if (current && (word == "Tj" || word == "'" || word == "\"")) {
        if (auto* string = stringOf(op.operands.back().get())) current->pending.append(string->Data(), string->Length());
      } else if (current && word == "TJ") {
        auto* array = dynamic_cast<koyo::CPDFArray*>(op.operands[0].get());
        for (int32_t i = 0; array && i < array->Count(); ++i) {
          if (auto* string = stringOf(array->GetObj(nullptr, i))) current->pending.append(string->Data(), string->Length());
        }
      }
    }
  } catch (const koyo::CPDFException&) {
    // Malformed content: what was read before the fault counts.
  }
}

// The codes of a page's text are converted together: the conversion finds
// its CMaps once for them all.
void TextScan::Show(Font& font, const unsigned char* bytes, size_t length) {
  if (length == 0) return;
  if (keepCodes_) KeepCodes(font, bytes, length);
  std::vector<uint16_t> units(length + 1);
  const int32_t n = font.reader.ToUnicode(units.data(), units.size(), bytes, length);
  for (int32_t i = 0; i < n; ++i) {
    ++font.characters;
    if (font.seen.insert(units[i]).second) font.order.push_back(units[i]);
  }
}

void TextScan::KeepCodes(Font& font, const unsigned char* bytes, size_t length) const {
  koyo::CMapFile* cmap = library_ ? library_->GetCMap(font.encoding.c_str()) : nullptr;
  if (!cmap) return;
  for (size_t at = 0; at < length;) {
    const size_t n = koyo::CodeLengthAt(*cmap, bytes + at, length - at);
    auto [it, added] = font.codes.emplace(std::string(reinterpret_cast<const char*>(bytes + at), n), 0);
    if (added) {
      uint16_t unit[2] = {0, 0};
      if (font.reader.ToUnicode(unit, 2, bytes + at, n) >= 1) it->second = unit[0];
    }
    at += n;
  }
}

void TextScan::ForEachFont(const FontVisitor& visit) const {
  for (auto& [key, font] : byKey_) visit(key, font->visit, font->baseFont, font->encoding, font->codes);
}

void TextScan::CheckGlyphs(Font& font, TextCoverage& coverage) const {
  koyo::TrueTypeInfo* info = library_ ? library_->GetTrueTypeInfo(font.baseFont.c_str()) : nullptr;
  if (!info || info->WidthSourceFile().empty()) return;
  std::vector<uint32_t> missing;
  std::string family;
  if (!koyo::ReadFaceCoverage(info->WidthSourceFile(), info->WidthSourceIndex(), font.order, missing, family)) return;
  coverage.checkedFont = family.empty() ? font.baseFont : family;
  coverage.missing = std::move(missing);
}

void TextScan::Report(RepairObserver& observer) {
  for (auto& font : fonts_) {
    TextCoverage coverage;
    coverage.characters = font->characters;
    coverage.unreadablePages = font->unreadablePages;
    CheckGlyphs(*font, coverage);
    observer.OnTextCoverage(font->visit, coverage);
  }
}

}  // namespace kanafix
