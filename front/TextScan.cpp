#include "front/TextScan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>

#include "front/CPDFLib.h"
#include "koyo/content/TextShowScanner.h"
#include "koyo/resource/CMapFile.h"
#include "koyo/resource/CodeLengths.h"
#include "koyo/document/CPDFDoc.h"
#include "koyo/filter/DecodedData.h"
#include "koyo/font/CPDFType0Font.h"
#include "koyo/object/CPDFArray.h"
#include "koyo/object/CPDFName.h"
#include "koyo/object/CPDFObjRef.h"
#include "koyo/object/CPDFStream.h"
#include "koyo/structure/CPDFPage.h"
#include "koyo/structure/CPDFResDict.h"
#include "koyo/sysfont/FaceReader.h"

namespace kanafix {

using koyo::CPDFDict;
using koyo::CPDFObject;
using koyo::CPDFObjRef;

namespace {

// A value for each code (one-byte codes at their value, two-byte ones after
// them), T{} until set. Blocks of 256 codes are made when a code of the
// block is first set, behind a directory of two bytes a block: a table that
// sees a few codes pays for a few blocks, and a lookup is two reads.
template <class T>
class CodeTable {
public:
  T Of(uint32_t code) const {
    const uint16_t at = directory_[code >> 8];
    return at ? blocks_[at - 1][code & 0xFF] : T{};
  }
  // The value of code, to set; made (T{}) if need be. Valid until another
  // block is made.
  T& At(uint32_t code) {
    uint16_t& at = directory_[code >> 8];
    if (!at) {
      blocks_.emplace_back();
      blocks_.back().fill(T{});
      at = static_cast<uint16_t>(blocks_.size());
    }
    return blocks_[at - 1][code & 0xFF];
  }

private:
  using Block = std::array<T, 256>;
  // Each block's place in blocks_ plus one, 0 for none yet.
  std::array<uint16_t, (0x100 + 0x10000) / 256> directory_{};
  std::vector<Block> blocks_;
};

}  // namespace

// The codes a font's text shows, each with how often (one-byte codes at
// their value, two-byte ones after them): an open-addressing hash table of
// the codes with their counts.
struct TextScan::CodeCounts {
  void Add(uint32_t code) {
    const uint64_t tag = uint64_t{code + 1} << kCountBits;
    for (size_t i = Hash(code);; i = (i + 1) & mask_) {
      uint64_t& slot = slots_[i];
      if ((slot & ~kCountMask) == tag) {
        ++slot;
        return;
      }
      if (slot == 0) {
        Insert(i, code);
        return;
      }
    }
  }

  // How often code was shown.
  int64_t CountOf(uint32_t code) const {
    const uint64_t tag = uint64_t{code + 1} << kCountBits;
    for (size_t i = Hash(code);; i = (i + 1) & mask_) {
      const uint64_t slot = slots_[i];
      if (slot == 0) return 0;
      if ((slot & ~kCountMask) == tag) return static_cast<int64_t>(slot & kCountMask);
    }
  }

private:
  // Each used slot: the code plus one in the high 17 bits, its count in the
  // low 47; 0 for a free slot.
  static constexpr int kCountBits = 47;
  static constexpr uint64_t kCountMask = (uint64_t{1} << kCountBits) - 1;

  // The slot a code's search starts at: the high bits of a multiplicative
  // hash, which spreads codes that differ in any of their bits.
  size_t Hash(uint32_t code) const {
    return static_cast<size_t>((uint64_t{code} * 0x9E3779B97F4A7C15ULL) >> shift_) & mask_;
  }
  // A code new to the table, whose search ended at the free slot i. Kept
  // out of Add, which then stays small enough to be inlined where codes are
  // counted.
  [[gnu::noinline]] void Insert(size_t i, uint32_t code) {
    if ((size_ + 1) * 2 > slots_.size()) {
      Grow();
      for (i = Hash(code); slots_[i] != 0; i = (i + 1) & mask_) {
      }
    }
    slots_[i] = uint64_t{code + 1} << kCountBits | 1;
    ++size_;
  }
  void Grow() {
    std::vector<uint64_t> old(std::max<size_t>(64, slots_.size() * 2), 0);
    old.swap(slots_);
    mask_ = slots_.size() - 1;
    shift_ = 64 - std::countr_zero(slots_.size());
    for (uint64_t slot : old) {
      if (slot == 0) continue;
      size_t i = Hash(static_cast<uint32_t>((slot >> kCountBits) - 1));
      while (slots_[i] != 0) i = (i + 1) & mask_;
      slots_[i] = slot;
    }
  }
  // Starts with one free slot, so that the first code finds it free and
  // grows the table.
  std::vector<uint64_t> slots_ = std::vector<uint64_t>(1, 0);
  size_t mask_ = 0;
  int shift_ = 63;
  size_t size_ = 0;
};

// What a font's text has shown of each code: nothing yet, a code that
// converts to one character (only the sum of such codes is kept), or one
// that converts to none or several (counted code by code). A check of the
// code's byte is all most codes shown cost.
class TextScan::CodeStates : public CodeTable<uint8_t> {
public:
  enum : uint8_t { kUnseen = 0, kOneCharacter = 1, kCounted = 2 };
};

struct TextScan::Font {
  FontVisit visit;
  std::string baseFont;
  // A font over the same CMap, not part of the document: it reads the codes.
  koyo::CPDFType0Font reader;
  std::string encoding;
  // The distinct codes shown and their Unicode values, when kept.
  std::map<std::string, uint32_t> codes;
  int64_t characters = 0;
  // Without a CMap: the characters shown, one bit each (allocated with the
  // first). And the characters in the order first shown.
  std::vector<uint64_t> seen;
  std::vector<uint32_t> order;
  int32_t unreadablePages = 0;
  // With a CMap: the distinct codes shown, in the order first shown, each
  // converted when first shown; the times codes converting to one character
  // were shown, and how often each other code was.
  std::vector<uint32_t> codesShown;
  CodeStates states;
  int64_t oneCharacterShows = 0;
  CodeCounts shown;
  // The Unicode values of its CMap's codes (shared by the fonts over it).
  CodeConversion* conversion = nullptr;
};

// What the codes of one CMap convert to, each code converted once: by code
// (one-byte codes first, then two-byte ones), 0 for not yet converted,
// kNone, kSeveral (converted anew each time), or kOne plus the unit.
struct CodeConversion {
  static constexpr uint32_t kNone = 1;
  static constexpr uint32_t kSeveral = 2;
  static constexpr uint32_t kOne = 0x10000;
  explicit CodeConversion(koyo::CMapFile& map) : cmap(&map), lengths(map) {}
  koyo::CMapFile* cmap;
  koyo::CodeLengths lengths;

  // The entry of each code, converted on first use.
  CodeTable<uint32_t> entries;
};

CodeConversions::CodeConversions() = default;

CodeConversions::~CodeConversions() = default;

CodeConversion& CodeConversions::Of(const std::string& encoding, koyo::CMapFile& cmap) {
  std::unique_ptr<CodeConversion>& conversion = byEncoding_[encoding];
  if (!conversion) conversion = std::make_unique<CodeConversion>(cmap);
  return *conversion;
}

namespace {

// q nested deeper than this stops tracking the font of saved states.
constexpr size_t kMaxSavedFonts = 1024;
// The font names a content stream's reading remembers.
constexpr size_t kChosenKept = 16;
// The most room the page text buffer keeps between pages.
constexpr size_t kKeptTextRoom = 16 << 20;

// The first eight bytes of a name (fewer for a shorter one) as a number.
uint64_t NameHead(std::string_view name) {
  uint64_t head = 0;
  const size_t n = std::min<size_t>(name.size(), 8);
  for (size_t i = 0; i < n; ++i) head |= uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
  return head;
}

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
// cannot be read. Each stream read is let go afterwards (the content of
// 10 000 pages would otherwise stay loaded), unless it is keep.
bool PageText(koyo::CPDFDoc* doc, koyo::CPDFPage& page, std::string& text, int64_t limit, const CPDFDict* keep) {
  CPDFObjRef contentsRef;
  CPDFObject* contents = page.GetValue(doc, "Contents", &contentsRef);
  if (!contents) return true;
  std::vector<std::pair<koyo::CPDFStream*, CPDFObjRef>> streams;
  if (auto* array = dynamic_cast<koyo::CPDFArray*>(contents); array && contents->IsType(CPDFObject::kArray)) {
    for (int32_t i = 0; i < array->Count(); ++i) {
      CPDFObjRef ref;
      auto* stream = dynamic_cast<koyo::CPDFStream*>(array->GetObj(doc, i, &ref));
      if (!stream) return false;
      streams.emplace_back(stream, ref);
    }
  } else if (auto* stream = dynamic_cast<koyo::CPDFStream*>(contents)) {
    streams.emplace_back(stream, contentsRef);
  } else {
    return false;
  }
  bool read = true;
  for (auto& [stream, ref] : streams) {
    read = read && StreamText(*stream, text, limit - static_cast<int64_t>(text.size()));
    text += ' ';
  }
  for (auto& [stream, ref] : streams) {
    if (ref.IsValid() && stream != keep) (void)doc->UnloadObj(ref);
  }
  return read;
}

// A dictionary entry that is a dictionary (or a stream). The type code
// tells the class: only dictionaries and streams (which are dictionaries)
// have those codes, and only names the name code.
CPDFDict* DictEntry(koyo::CPDFDoc* doc, const CPDFDict& dict, const char* key, CPDFObjRef* ref = nullptr) {
  CPDFObject* value = dict.GetValue(doc, key, ref);
  return value && value->IsType(CPDFObject::kDict | CPDFObject::kStream) ? static_cast<CPDFDict*>(value) : nullptr;
}

bool IsForm(koyo::CPDFDoc* doc, CPDFDict* value) {
  if (!value || !value->IsType(CPDFObject::kStream)) return false;
  CPDFObject* subtype = value->GetValue(doc, "Subtype");
  return subtype && subtype->IsType(CPDFObject::kName) &&
         std::string_view(static_cast<koyo::CPDFName*>(subtype)->c_str()) == "Form";
}

}  // namespace

TextScan::TextScan(koyo::CPDFDoc* doc, koyo::CPDFLib* library, bool keepCodes, CodeConversions* conversions)
    : doc_(doc),
      library_(library),
      keepCodes_(keepCodes),
      ownConversions_(conversions ? nullptr : std::make_unique<CodeConversions>()),
      conversions_(conversions ? conversions : ownConversions_.get()) {}

TextScan::~TextScan() = default;

void TextScan::AddFont(const std::pair<int32_t, int32_t>& key, const FontVisit& visit, const std::string& baseFont,
                       const std::string& encoding) {
  if (byKey_.count(key)) return;
  auto font = std::make_unique<Font>();
  font->visit = visit;
  font->baseFont = baseFont;
  font->encoding = encoding;
  if (!font->reader.Create(doc_, baseFont.c_str(), new koyo::CPDFArray, encoding.c_str())) return;
  if (koyo::CMapFile* cmap = library_ ? library_->GetCMap(encoding.c_str()) : nullptr) {
    font->conversion = &conversions_->Of(encoding, *cmap);
  }
  byKey_[key] = font.get();
  byObject_[koyo::PackedObjRef(key.first, key.second)] = font.get();
  fonts_.push_back(std::move(font));
  // What a form leads to was worked out without this font.
  formFonts_.clear();
}

TextScan::Font* TextScan::FontOf(const CPDFObjRef& ref) const {
  auto font = byObject_.find(ref.Packed());
  return font != byObject_.end() ? font->second : nullptr;
}

TextScan::Font* TextScan::FontNamed(const Context& context, std::string_view name) {
  if (auto known = names_.find(std::make_pair(context.key, name)); known != names_.end()) return known->second;
  auto it = names_.emplace(std::make_pair(context.key, std::string(name)), nullptr).first;
  it->second = ResolveFont(context, it->first.second);
  return it->second;
}

TextScan::Font* TextScan::ResolveFont(const Context& context, const std::string& name) {
  if (!context.resources) return nullptr;
  CPDFDict* fonts = DictEntry(doc_, *context.resources, "Font");
  auto entry = fonts ? fonts->FindKey(name.c_str()) : CPDFDict::Entries::iterator();
  if (!fonts || entry == fonts->end() || !entry->value || !entry->value->IsReference()) return nullptr;
  return FontOf(*static_cast<const CPDFObjRef*>(entry->value));
}

void TextScan::OwnFonts(CPDFDict* resources, std::set<Font*>& fonts) {
  CPDFDict* named = resources ? DictEntry(doc_, *resources, "Font") : nullptr;
  if (!named) return;
  for (auto& entry : *named) {
    if (!entry.value || !entry.value->IsReference()) continue;
    const auto& ref = *static_cast<const CPDFObjRef*>(entry.value);
    if (Font* font = FontOf(ref)) fonts.insert(font);
  }
}

void TextScan::FontsOf(CPDFDict* resources, std::set<Font*>& fonts, int32_t depth) {
  if (!resources) return;
  OwnFonts(resources, fonts);
  CPDFDict* objects = depth < kMaxNesting ? DictEntry(doc_, *resources, "XObject") : nullptr;
  if (!objects) return;
  for (auto& entry : *objects) {
    CPDFObjRef ref;
    auto* form = dynamic_cast<CPDFDict*>(CPDFObject::Resolve(doc_, entry.value, &ref));
    if (!ref.IsValid() || !IsForm(doc_, form)) continue;
    const std::set<Font*>& inner = FormFonts({ref.GetObjNum(), ref.GetGenNum()}, *form, depth + 1);
    fonts.insert(inner.begin(), inner.end());
  }
}

const std::set<TextScan::Font*>& TextScan::FormFonts(const Key& key, CPDFDict& form, int32_t depth) {
  auto it = formFonts_.find(key);
  if (it != formFonts_.end()) return it->second;
  // Entered before it is filled: a form that draws itself adds nothing.
  std::set<Font*>& fonts = formFonts_[key];
  std::set<Font*> found;
  FontsOf(DictEntry(doc_, form, "Resources"), found, depth);
  fonts = std::move(found);
  return fonts;
}

void TextScan::FinishPage(koyo::CPDFPage& page) {
  if (byKey_.empty()) return;
  koyo::CPDFResDict* resources = page.Get_Resources();
  held_ = {&page, resources};
  // Within a page, the page is known by the object number no object has.
  const Context context{resources, {0, 0}};
  allowance_ = kMaxContentBytes;
  // The page's own fonts are enough to know that it is read; its forms are
  // looked into only when those lead to no replaced font, or when the text
  // cannot be read and every font it may show must be told.
  std::set<Font*> fonts;
  OwnFonts(resources, fonts);
  if (fonts.empty()) FontsOf(resources, fonts, 0);
  if (!fonts.empty()) {
    // One buffer for every page: its room stays from page to page.
    std::string& text = pageText_;
    text.clear();
    if (PageText(doc_, page, text, allowance_, resources)) {
      allowance_ -= static_cast<int64_t>(text.size());
      Read(text, context, nullptr, 0);
    } else {
      FontsOf(resources, unreadable_, 0);
    }
  }
  ReadAnnotations(page, context, !fonts.empty());
  // A very large page's room is not kept for the pages after it.
  if (pageText_.capacity() > kKeptTextRoom) std::string().swap(pageText_);
  for (Font* font : unreadable_) ++font->unreadablePages;
  unreadable_.clear();
  names_.clear();
  formsRead_.clear();
  held_.clear();
}

void TextScan::ReadAnnotations(koyo::CPDFPage& page, const Context& pageContext, bool pageShows) {
  // An appearance without resources of its own is read with the page's.
  auto read = [&](CPDFDict& stream, const CPDFObjRef& ref) {
    if (!ref.IsValid() || (!pageShows && !stream.HasKey("Resources"))) return;
    ReadForm(stream, {ref.GetObjNum(), ref.GetGenNum()}, pageContext, nullptr, 0, false);
  };
  auto* annots = dynamic_cast<koyo::CPDFArray*>(page.GetValue(doc_, "Annots"));
  for (int32_t i = 0; annots && i < annots->Count(); ++i) {
    auto* annot = dynamic_cast<CPDFDict*>(annots->GetObj(doc_, i));
    CPDFDict* appearances = annot ? DictEntry(doc_, *annot, "AP") : nullptr;
    CPDFObjRef ref;
    CPDFDict* normal = appearances ? DictEntry(doc_, *appearances, "N", &ref) : nullptr;
    if (!normal) continue;
    if (normal->IsType(CPDFObject::kStream)) {
      read(*normal, ref);
      continue;
    }
    // One appearance per state (On, Off...). The annotation and its states
    // stay loaded while they are gone through, whatever the appearances draw.
    held_.push_back(annot);
    held_.push_back(normal);
    for (auto& entry : *normal) {
      CPDFObjRef stateRef;
      auto* state = dynamic_cast<CPDFDict*>(CPDFObject::Resolve(doc_, entry.value, &stateRef));
      if (state && state->IsType(CPDFObject::kStream)) read(*state, stateRef);
    }
    held_.resize(held_.size() - 2);
  }
}

void TextScan::DrawForm(const std::string& name, const Context& context, Font* current, int32_t depth) {
  CPDFDict* objects = context.resources ? DictEntry(doc_, *context.resources, "XObject") : nullptr;
  auto entry = objects ? objects->FindKey(name.c_str()) : CPDFDict::Entries::iterator();
  if (!objects || entry == objects->end() || !entry->value || !entry->value->IsReference()) return;
  const auto& named = *static_cast<const CPDFObjRef*>(entry->value);
  if (notForms_.count(named.Packed())) return;
  CPDFObjRef ref;
  CPDFDict* form = DictEntry(doc_, *objects, name.c_str(), &ref);
  if (!ref.IsValid()) return;
  if (!IsForm(doc_, form)) {
    // An image (or anything else that is no form) is known as such from now
    // on and let go: the images of 10 000 pages would otherwise stay loaded.
    // Not one that text being read further up holds.
    notForms_.insert(named.Packed());
    const Key key{ref.GetObjNum(), ref.GetGenNum()};
    if (form && form->IsType(CPDFObject::kStream) && std::find(inUse_.begin(), inUse_.end(), form) == inUse_.end() &&
        std::find(held_.begin(), held_.end(), form) == held_.end() &&
        std::find(chain_.begin(), chain_.end(), key) == chain_.end()) {
      (void)doc_->UnloadObj(ref);
    }
    return;
  }
  ReadForm(*form, {ref.GetObjNum(), ref.GetGenNum()}, context, current, depth + 1, true);
}

void TextScan::ReadForm(CPDFDict& form, const Key& key, const Context& outer, Font* current, int32_t depth,
                        bool letGo) {
  if (depth > kMaxNesting || std::find(chain_.begin(), chain_.end(), key) != chain_.end()) return;
  CPDFDict* own = DictEntry(doc_, form, "Resources");
  // Without resources of its own a form shows text with its caller's.
  const Context context = own ? Context{own, key} : outer;
  // Read only when its text may show a replaced font: one of its resources'
  // or the font it is drawn with.
  if (own && !current && FormFonts(key, form, depth).empty()) return;
  if (!formsRead_.insert({key, context.key}).second) return;
  std::string text;
  if (allowance_ <= 0 || !StreamText(static_cast<koyo::CPDFStream&>(form), text, allowance_)) {
    Unreadable(context, depth);
    return;
  }
  allowance_ -= static_cast<int64_t>(text.size());
  chain_.push_back(key);
  Read(text, context, current, depth);
  chain_.pop_back();
  // Read once: the form is let go (a document's forms would otherwise stay
  // loaded), unless text being read further up uses it as its resources.
  if (letGo && std::find(inUse_.begin(), inUse_.end(), &form) == inUse_.end()) {
    (void)doc_->UnloadObj(CPDFObjRef(key.first, key.second));
  }
}

void TextScan::Unreadable(const Context& context, int32_t depth) {
  FontsOf(context.resources, unreadable_, depth);
}

void TextScan::Read(const std::string& text, const Context& context, Font* current, int32_t depth) {
  inUse_.push_back(context.resources);
  Scan(text, context, current, depth);
  inUse_.pop_back();
}

void TextScan::Scan(const std::string& text, const Context& context, Font* current, int32_t depth) {
  // Malformed content: what was read before the fault counts.
  // BT and ET change nothing the coverage follows.
  koyo::TextShowScanner scanner(text.data(), text.size(), false);
  koyo::TextShowOp op;
  std::vector<Font*> saved;
  // The fonts this text chose by name so far, the first few: most content
  // switches between a handful of names.
  // Each is told by its first eight bytes and its length, compared as
  // numbers (the whole name only when longer).
  struct Chosen {
    uint64_t head;
    std::string name;
    Font* font;
  };
  std::vector<Chosen> chosen;
  auto choose = [&](std::string_view name) {
    const uint64_t head = NameHead(name);
    for (const Chosen& known : chosen) {
      if (known.head == head && known.name.size() == name.size() && (name.size() <= 8 || known.name == name)) {
        return known.font;
      }
    }
    // A name kept here is looked up once for this text; only those beyond
    // go through the page's table of names.
    if (chosen.size() >= kChosenKept) return FontNamed(context, name);
    std::string kept(name);
    Font* font = ResolveFont(context, kept);
    chosen.push_back({head, std::move(kept), font});
    return font;
  };
  using Kind = koyo::TextShowOp::Kind;
  // The strings of a font not replaced are not decoded.
  scanner.SetShownWanted(current != nullptr);
  while (scanner.Next(op)) {
    switch (op.kind) {
      case Kind::kFont:
        current = choose(op.name);
        scanner.SetShownWanted(current != nullptr);
        break;
      case Kind::kDraw:
        DrawForm(std::string(op.name), context, current, depth);
        break;
      case Kind::kSave:
        if (saved.size() < kMaxSavedFonts) saved.push_back(current);
        break;
      case Kind::kRestore:
        if (!saved.empty()) {
          current = saved.back();
          saved.pop_back();
          scanner.SetShownWanted(current != nullptr);
        }
        break;
      case Kind::kShow:
        if (current) Show(*current, reinterpret_cast<const unsigned char*>(op.shown.data()), op.shown.size());
        break;
      case Kind::kBeginText:
      case Kind::kEndText:
        break;
    }
  }
}

// Text over a CMap is split into codes; each code is converted the first
// time the font shows it, and then counted by what it converts to: the codes
// of one character together, the others code by code. Without a CMap, the
// font converts the text itself.
void TextScan::Show(Font& font, const unsigned char* bytes, size_t length) {
  if (length == 0) return;
  if (!font.conversion) {
    std::vector<uint16_t> units(length + 1);
    const int32_t n = font.reader.ToUnicode(units.data(), units.size(), bytes, length);
    for (int32_t i = 0; i < n; ++i) Count(font, units[i], font.seen);
    return;
  }
  koyo::CodeLengths& lengths = font.conversion->lengths;
  const CodeStates& states = font.states;
  int64_t oneCharacter = 0;
  const auto add = [&](uint32_t code) {
    uint8_t state = states.Of(code);
    if (state == CodeStates::kUnseen) state = FirstShown(font, code);
    if (state == CodeStates::kOneCharacter) {
      ++oneCharacter;
    } else {
      font.shown.Add(code);
    }
  };
  // A code that starts at the last byte is one byte long.
  const unsigned char* at = bytes;
  const unsigned char* const last = bytes + length - 1;
  while (at < last) {
    if (lengths.TwoBytes(at[0], at[1])) {
      add(0x100 + (static_cast<uint32_t>(at[0]) << 8 | at[1]));
      at += 2;
    } else {
      add(at[0]);
      ++at;
    }
  }
  if (at == last) add(*at);
  font.oneCharacterShows += oneCharacter;
}

namespace {

// The bytes of a code numbered as the fonts count them; their number.
size_t CodeBytes(uint32_t code, unsigned char bytes[2]) {
  if (code < 0x100) {
    bytes[0] = static_cast<unsigned char>(code);
    return 1;
  }
  bytes[0] = static_cast<unsigned char>((code - 0x100) >> 8);
  bytes[1] = static_cast<unsigned char>(code & 0xFF);
  return 2;
}

}  // namespace

int32_t TextScan::Convert(Font& font, uint32_t code, uint16_t units[4]) {
  unsigned char bytes[2];
  const size_t n = CodeBytes(code, bytes);
  uint32_t& entry = font.conversion->entries.At(code);
  int32_t count = 0;
  if (entry == 0 || entry == CodeConversion::kSeveral) {
    count = font.reader.ToUnicode(units, 4, bytes, n);
    if (entry == 0) {
      entry = count == 0   ? CodeConversion::kNone
              : count == 1 ? CodeConversion::kOne | units[0]
                           : CodeConversion::kSeveral;
    }
  } else if (entry != CodeConversion::kNone) {
    units[0] = static_cast<uint16_t>(entry & 0xFFFF);
    count = 1;
  }
  return count;
}

uint8_t TextScan::FirstShown(Font& font, uint32_t code) {
  font.codesShown.push_back(code);
  uint16_t units[4];
  const uint8_t state = Convert(font, code, units) == 1 ? CodeStates::kOneCharacter : CodeStates::kCounted;
  font.states.At(code) = state;
  return state;
}

// The characters of each code in the order the codes were first shown: the
// order the characters were first shown, each counted as often as its code.
void TextScan::Settle() const {
  if (settled_) return;
  settled_ = true;
  // The characters met, one bit each: one map for every font, cleared
  // after each.
  std::vector<uint64_t> seen;
  for (const std::unique_ptr<Font>& owned : fonts_) {
    Font& font = *owned;
    if (!font.conversion) continue;
    // The codes of one character: their first showing is counted below.
    int64_t oneCharacterCodes = 0;
    for (const uint32_t code : font.codesShown) {
      if (keepCodes_) {
        unsigned char bytes[2];
        const size_t n = CodeBytes(code, bytes);
        uint16_t unit[2] = {0, 0};
        const uint32_t value = font.reader.ToUnicode(unit, 2, bytes, n) >= 1 ? unit[0] : 0;
        font.codes.emplace(std::string(reinterpret_cast<const char*>(bytes), n), value);
      }
      uint16_t units[4];
      const int32_t count = Convert(font, code, units);
      for (int32_t u = 0; u < count; ++u) Count(font, units[u], seen);
      // Counted once above: the other times the code was shown.
      if (font.states.Of(code) == CodeStates::kCounted) {
        font.characters += (font.shown.CountOf(code) - 1) * count;
      } else {
        ++oneCharacterCodes;
      }
    }
    font.characters += font.oneCharacterShows - oneCharacterCodes;
    for (uint32_t unit : font.order) seen[unit >> 6] = 0;
  }
}

void TextScan::Count(Font& font, uint16_t unit, std::vector<uint64_t>& seen) {
  if (seen.empty()) seen.resize(0x10000 / 64);
  ++font.characters;
  uint64_t& word = seen[unit >> 6];
  const uint64_t bit = uint64_t{1} << (unit & 63);
  if (word & bit) return;
  word |= bit;
  font.order.push_back(unit);
}

void TextScan::ForEachFont(const FontVisitor& visit) const {
  Settle();
  for (auto& [key, font] : byKey_) visit(key, font->visit, font->baseFont, font->encoding, font->codes);
}

void TextScan::Report(RepairObserver& observer) {
  Settle();
  // Fonts measured from the same face are checked against it together: the
  // face is read once for all the characters they show.
  // The characters of a face's fonts, and those it lacks, sorted.
  struct FaceCheck {
    std::vector<uint32_t> characters;
    std::vector<uint32_t> missing;
    std::string family;
    bool read = false;
  };
  std::map<std::pair<std::string, int>, FaceCheck> faces;
  std::vector<FaceCheck*> faceOf(fonts_.size(), nullptr);
  for (size_t i = 0; i < fonts_.size(); ++i) {
    koyo::TrueTypeInfo* info = library_ ? library_->GetTrueTypeInfo(fonts_[i]->baseFont.c_str()) : nullptr;
    if (!info || info->WidthSourceFile().empty()) continue;
    FaceCheck& face = faces[{info->WidthSourceFile(), info->WidthSourceIndex()}];
    face.characters.insert(face.characters.end(), fonts_[i]->order.begin(), fonts_[i]->order.end());
    faceOf[i] = &face;
  }
  for (auto& [where, face] : faces) {
    std::sort(face.characters.begin(), face.characters.end());
    face.characters.erase(std::unique(face.characters.begin(), face.characters.end()), face.characters.end());
    // Asked in order, the characters lacking come back in order.
    face.read = koyo::ReadFaceCoverage(where.first, where.second, face.characters, face.missing, face.family);
  }
  for (size_t i = 0; i < fonts_.size(); ++i) {
    Font& font = *fonts_[i];
    TextCoverage coverage;
    coverage.characters = font.characters;
    coverage.unreadablePages = font.unreadablePages;
    if (const FaceCheck* face = faceOf[i]; face && face->read) {
      coverage.checkedFont = face->family.empty() ? font.baseFont : face->family;
      for (uint32_t c : font.order) {
        if (std::binary_search(face->missing.begin(), face->missing.end(), c)) coverage.missing.push_back(c);
      }
    }
    observer.OnTextCoverage(font.visit, coverage);
  }
}

}  // namespace kanafix
