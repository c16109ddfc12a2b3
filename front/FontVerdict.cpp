#include "front/FontVerdict.h"

#include "front/CPDFLib.h"
#include "koyo/document/CPDFDoc.h"
#include "koyo/font/SystemFont.h"
#include "koyo/object/CPDFDict.h"
#include "koyo/object/CPDFName.h"
#include "koyo/sysfont/FontName.h"
#include "koyo/sysfont/TrueTypeInfo.h"

namespace kanafix {

using koyo::CPDFObject;

namespace {

constexpr uint8_t kShiftJisCharSet = 128;

FontVerdict Skip(SkipReason reason) {
  FontVerdict verdict;
  verdict.skip = reason;
  return verdict;
}

}  // namespace

FontVerdict JudgeFont(koyo::CPDFDoc* doc, koyo::CPDFLib* library, koyo::CPDFDict& font, const std::string& subtype,
                      const std::string& baseFont) {
  char normalised[koyo::kFontNameBufferSize];
  koyo::TrueTypeInfo* info =
      koyo::NormalizeFontName(normalised, baseFont.c_str()) ? library->GetTrueTypeInfo(normalised) : nullptr;
  if (!info) return Skip(SkipReason::kNotInstalled);
  if (info->lfCharSet != kShiftJisCharSet) return Skip(SkipReason::kNotJapanese);
  if (koyo::EmbedsFontProgram(doc, font)) return Skip(SkipReason::kEmbedded);

  // A composite font keeps the CMap its text is coded for; one with an
  // embedded CMap cannot be rebuilt from a name.
  FontVerdict verdict;
  if (subtype == "Type0") {
    CPDFObject* enc = font.GetValue(doc, "Encoding");
    if (enc && enc->IsType(CPDFObject::kStream)) return Skip(SkipReason::kEncodingStream);
    if (enc && enc->IsType(CPDFObject::kName)) verdict.encoding = static_cast<koyo::CPDFName*>(enc)->c_str();
  }
  return verdict;
}

}  // namespace kanafix
