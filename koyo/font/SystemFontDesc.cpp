/*
 * Makes a font descriptor for an installed TrueType face from its metrics: the FontBox as bounding
 * box, the Mac ascent and descent, the italic angle, the given flags and name, and a Style
 * dictionary holding the Panose bytes. Every step that fails raises under the caller's module and
 * method.
 */
#include "koyo/font/SystemFontDesc.h"

#include <memory>

#include "koyo/object/CPDFException.h"
#include "koyo/object/CPDFString.h"

namespace koyo {

CPDFFontDesc* MakeSystemFontDesc(ObjectTable* doc, const TrueTypeInfo& info, int32_t flags, const char* fontName,
                                 const char* module, const char* method) {
  auto fail = [&] { ThrowPDF(module, method, CPDFException::kInternal, ""); };
  const FontBox& box = info.otmrcFontBox;
  // Built with its numbers at once: the empty rectangle's four zeros would be
  // made only to be replaced.
  auto bbox = std::make_unique<CPDFRect>(static_cast<float>(box.left), static_cast<float>(box.bottom),
                                         static_cast<float>(box.right), static_cast<float>(box.top));
  if (bbox->Count() != 4) fail();
  auto desc = std::make_unique<CPDFFontDesc>();
  if (!desc->Create(doc, info.otmMacAscent, 0, info.otmMacDescent, flags, bbox.release(), fontName,
                    info.otmItalicAngle, 0)) {
    fail();
  }
  auto* style = new CPDFDict;
  if (!desc->Set_Style(style)) fail();
  char panose[12] = {};
  for (int i = 0; i < 10; ++i) panose[i] = static_cast<char>(info.otmPanoseNumber[i]);
  // The ten Panose numbers fill the first ten of the twelve bytes; the last two stay zero.
  if (!style->SetValue(doc, "Panose", new CPDFString(panose, sizeof panose))) fail();
  return desc.release();
}

}  // namespace koyo
