// What the repair learns from the pages' text: for each replaced font, the
// characters the pages show with it and which of them the font it is measured
// from has no glyph for. The text is walked as a reader draws it: the page's
// content, each form XObject it draws (`Do`) with the form's own resources
// (the caller's when it has none), forms in forms up to kMaxNesting deep, and
// the normal appearance of each annotation (each state of one with states).
// A font is known by the object it resolves to, never by its resource name,
// so a form's /F1 and the page's /F1 are told apart. Only streams whose
// resources lead to a replaced font are read; on one page each form is read
// once for each resource dictionary it is drawn with, and its text counted
// once.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "front/RepairObserver.h"

namespace koyo {
class CMapFile;
class CPDFDict;
class CPDFDoc;
class CPDFLib;
class CPDFObjRef;
class CPDFPage;
class CPDFType0Font;
}  // namespace koyo

namespace kanafix {

struct CodeConversion;

// What the codes of each CMap convert to, learnt as text is read: the length
// of each code and its Unicode value. What a code converts to depends on the
// CMap and the library instance's CMaps alone, so one set kept with a library
// instance serves every scan made with it: a process that repairs many files
// converts each code once. Must not outlive the library instance its scans
// were made with.
class CodeConversions {
public:
  CodeConversions();
  ~CodeConversions();
  CodeConversions(const CodeConversions&) = delete;
  CodeConversions& operator=(const CodeConversions&) = delete;

  // The conversion of the codes of the CMap encoding (which is cmap), made
  // on first use.
  CodeConversion& Of(const std::string& encoding, koyo::CMapFile& cmap);

private:
  std::map<std::string, std::unique_ptr<CodeConversion>> byEncoding_;
};

class TextScan {
public:
  // Decoded content larger than this is not read for coverage.
  static constexpr int64_t kMaxContentBytes = 256LL << 20;

  // keepCodes: the distinct codes each font shows are kept for ForEachFont.
  // conversions: those kept with library for its scans (null: the scan
  // keeps its own).
  TextScan(koyo::CPDFDoc* doc, koyo::CPDFLib* library, bool keepCodes = false,
           CodeConversions* conversions = nullptr);
  ~TextScan();

  // A font replaced, its first visit, the BaseFont it is measured from and the
  // CMap its text is read with.
  void AddFont(const std::pair<int32_t, int32_t>& key, const FontVisit& visit, const std::string& baseFont,
               const std::string& encoding);
  // Reads the text of the page, its forms and its annotations' appearances
  // wherever a replaced font may show it. Every font the page's places use
  // must have been added before.
  void FinishPage(koyo::CPDFPage& page);
  // The coverage of each font, in the order they were added.
  void Report(RepairObserver& observer);

  // Each font added, in order: its key, first visit, the BaseFont it is
  // measured from, its CMap and (with keepCodes) the distinct codes its text
  // shows, each one code of the CMap with the Unicode value it converts to
  // (0 when it converts to none).
  using FontVisitor = std::function<void(const std::pair<int32_t, int32_t>& key, const FontVisit& visit,
                                         const std::string& baseFont, const std::string& encoding,
                                         const std::map<std::string, uint32_t>& codes)>;
  void ForEachFont(const FontVisitor& visit) const;

  // Forms inside forms deeper than this are not read.
  static constexpr int32_t kMaxNesting = 32;

private:
  struct Font;
  struct CodeCounts;
  class CodeStates;
  using Key = std::pair<int32_t, int32_t>;
  // A resource dictionary text is read with, and what names it is known by:
  // the object of the form or page whose resources these are.
  struct Context {
    koyo::CPDFDict* resources = nullptr;
    Key key;
  };
  Font* FontNamed(const Context& context, std::string_view name);
  // The same, looked up in the resources each time.
  Font* ResolveFont(const Context& context, const std::string& name);
  // The font added for the object ref refers to, if any.
  Font* FontOf(const koyo::CPDFObjRef& ref) const;
  // The replaced fonts text read with resources may show: those of its Font
  // entries and of the forms it draws.
  void FontsOf(koyo::CPDFDict* resources, std::set<Font*>& fonts, int32_t depth);
  // Those of its Font entries alone.
  void OwnFonts(koyo::CPDFDict* resources, std::set<Font*>& fonts);
  const std::set<Font*>& FormFonts(const Key& key, koyo::CPDFDict& form, int32_t depth);
  // Reads one content stream (or the page's) and the forms it draws.
  void Read(const std::string& text, const Context& context, Font* current, int32_t depth);
  // letGo: the form may be unloaded once read.
  void ReadForm(koyo::CPDFDict& form, const Key& key, const Context& outer, Font* current, int32_t depth,
                bool letGo);
  void DrawForm(const std::string& name, const Context& context, Font* current, int32_t depth);
  void ReadAnnotations(koyo::CPDFPage& page, const Context& pageContext, bool pageShows);
  void Unreadable(const Context& context, int32_t depth);
  void Scan(const std::string& text, const Context& context, Font* current, int32_t depth);
  void Show(Font& font, const unsigned char* bytes, size_t length);
  // A code font shows for the first time: kept, converted, and its state
  // (CodeStates) given.
  [[gnu::noinline]] static uint8_t FirstShown(Font& font, uint32_t code);
  // The characters a code of font's CMap converts to (at most 4); their
  // number.
  static int32_t Convert(Font& font, uint32_t code, uint16_t units[4]);
  // Converts the codes counted: their characters, and (with keepCodes) the
  // codes kept. Done once, before the fonts are told.
  void Settle() const;
  // One character shown with font; seen marks the characters met before.
  static void Count(Font& font, uint16_t unit, std::vector<uint64_t>& seen);

  koyo::CPDFDoc* doc_;
  koyo::CPDFLib* library_;
  bool keepCodes_;
  std::vector<std::unique_ptr<Font>> fonts_;
  std::map<Key, Font*> byKey_;
  // The same, by object number and generation in one number: looked up for
  // every font of every page.
  std::unordered_map<uint64_t, Font*> byObject_;
  std::unique_ptr<CodeConversions> ownConversions_;
  CodeConversions* conversions_;
  // The replaced fonts each form's resources lead to, by the form's object.
  std::map<Key, std::set<Font*>> formFonts_;
  // Of the page being read: fonts by context and name, the forms read (by
  // form and context), the fonts of text that could not be read, of text
  // shown, what is
  // left of the decoding allowance, and the forms being read.
  // Names are looked up by view: a name read from the content makes no
  // string unless it is new.
  struct NameHash {
    using is_transparent = void;
    template <typename Name>
    size_t operator()(const Name& name) const {
      const size_t context = static_cast<size_t>(static_cast<uint32_t>(name.first.first)) * 31 +
                             static_cast<size_t>(static_cast<uint32_t>(name.first.second));
      return std::hash<std::string_view>()(name.second) ^ (context * 0x9E3779B97F4A7C15ULL);
    }
  };
  struct NameEqual {
    using is_transparent = void;
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
      return a.first == b.first && std::string_view(a.second) == std::string_view(b.second);
    }
  };
  std::unordered_map<std::pair<Key, std::string>, Font*, NameHash, NameEqual> names_;
  std::set<std::pair<Key, Key>> formsRead_;
  // XObjects drawn that are no forms (images), by the object the name refers
  // to: looked at once in the document.
  std::unordered_set<uint64_t> notForms_;
  std::set<Font*> unreadable_;
  mutable bool settled_ = false;
  int64_t allowance_ = 0;
  std::vector<Key> chain_;
  std::vector<koyo::CPDFDict*> inUse_;
  // The page being read and its resources: never let go while it is read.
  std::vector<const koyo::CPDFDict*> held_;
  std::string pageText_;
};

}  // namespace kanafix
