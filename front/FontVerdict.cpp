#include "front/FontVerdict.h"

#include "front/CPDFLib.h"
#include "koyo/document/CPDFDoc.h"
#include "koyo/font/SystemFont.h"
#include "koyo/object/CPDFArray.h"
#include "koyo/object/CPDFDict.h"
#include "koyo/object/CPDFName.h"
#include "koyo/sysfont/FontName.h"
#include "koyo/sysfont/JapaneseFamilies.h"
#include "koyo/sysfont/TrueTypeInfo.h"

namespace kanafix {

using koyo::CPDFObject;

namespace {

constexpr uint8_t kShiftJisCharSet = 128;

// The first of a composite font's DescendantFonts, or null.
koyo::CPDFDict* FirstDescendant(koyo::CPDFDoc* doc, const koyo::CPDFDict& font) {
  CPDFObject* descendants = font.GetValue(doc, "DescendantFonts");
  if (!descendants || !descendants->IsType(CPDFObject::kArray)) return nullptr;
  CPDFObject* first = static_cast<koyo::CPDFArray*>(descendants)->GetObj(doc, 0);
  return first && first->IsType(CPDFObject::kDict) ? static_cast<koyo::CPDFDict*>(first) : nullptr;
}

// A descendant with a W array and a font descriptor has all a reader needs.
bool IsComplete(koyo::CPDFDoc* doc, const koyo::CPDFDict* descendant) {
  if (!descendant) return false;
  CPDFObject* widths = descendant->GetValue(doc, "W");
  CPDFObject* descriptor = descendant->GetValue(doc, "FontDescriptor");
  return widths && widths->IsType(CPDFObject::kArray) && descriptor && descriptor->IsType(CPDFObject::kDict);
}

FontVerdict Skip(SkipReason reason) {
  FontVerdict verdict;
  verdict.skip = reason;
  return verdict;
}

}  // namespace

std::string NameOf(koyo::CPDFDoc* doc, const koyo::CPDFDict* dict, const char* key) {
  CPDFObject* value = dict ? dict->GetValue(doc, key) : nullptr;
  if (value && value->IsType(CPDFObject::kName)) return static_cast<koyo::CPDFName*>(value)->c_str();
  return std::string();
}

FontVerdict JudgeFont(koyo::CPDFDoc* doc, koyo::CPDFLib* library, koyo::CPDFDict& font, const std::string& subtype,
                      const std::string& baseFont) {
  // A composite font's BaseFont often ends with its CMap's name, and its
  // descendant names the font itself: both help find it.
  const bool composite = subtype == "Type0";
  CPDFObject* encodingValue = composite ? font.GetValue(doc, "Encoding") : nullptr;
  const std::string encoding = encodingValue && encodingValue->IsType(CPDFObject::kName)
                                   ? static_cast<koyo::CPDFName*>(encodingValue)->c_str()
                                   : std::string();
  koyo::CPDFDict* descendant = composite ? FirstDescendant(doc, font) : nullptr;
  const std::string descendantName = NameOf(doc, descendant, "BaseFont");

  char normalised[koyo::kFontNameBufferSize];
  koyo::SystemFontCatalog::Lookup found;
  if (koyo::NormalizeFontName(normalised, baseFont.c_str())) {
    found = library->LookUpFont(normalised, encoding.c_str(), descendantName.c_str());
  }
  if (!found.record) {
    // A Japanese font's name that nothing can stand in for: say why.
    const bool japaneseName = koyo::FindJapaneseFamily(baseFont, encoding) ||
                              (!descendantName.empty() && koyo::FindJapaneseFamily(descendantName));
    if (japaneseName && !library->HasJapaneseFace()) return Skip(SkipReason::kNoJapaneseFont);
    return Skip(SkipReason::kNotInstalled);
  }
  if (found.record->lfCharSet != kShiftJisCharSet) return Skip(SkipReason::kNotJapanese);
  if (koyo::EmbedsFontProgram(doc, font)) return Skip(SkipReason::kEmbedded);
  // Replacing a complete composite font would throw its widths away.
  if (IsComplete(doc, descendant)) return Skip(SkipReason::kComplete);

  // A composite font keeps the CMap its text is coded for; one with an
  // embedded CMap cannot be rebuilt from a name.
  FontVerdict verdict;
  verdict.standIn = found.standIn;
  if (composite) {
    if (encodingValue && encodingValue->IsType(CPDFObject::kStream)) return Skip(SkipReason::kEncodingStream);
    verdict.encoding = encoding;
  }
  return verdict;
}

}  // namespace kanafix
