// A simple Type 1 font: one of the fourteen standard fonts, or a font with
// its own widths and descriptor.
#pragma once
#include "koyo/object/CPDFArray.h"
#include "koyo/object/CPDFNumber.h"
#include "koyo/font/CPDFEncoding.h"
#include "koyo/font/CPDFFont.h"
#include "koyo/font/CPDFFontDesc.h"

namespace koyo {

class CPDFType1Font : public CPDFFont {
public:
  CPDFType1Font() = default;
  ~CPDFType1Font() override = default;

  KOYO_STATIC_NAME(Name_Type1, "Type1")

  // The font check, Subtype Type1, and either a standard BaseFont or the
  // width entries (FirstChar, LastChar, Widths, FontDescriptor).
  static bool Verify(ObjectTable* doc, CPDFObject* value);
  // Font create, then Subtype Type1.
  bool Create(ObjectTable* doc, const char* baseFont);
  bool Realize(ObjectTable* doc, CPDFObject* value) noexcept;

  KOYO_GET_SET(CPDFNumber, FirstChar)
  KOYO_GET_SET(CPDFNumber, LastChar)
  KOYO_GET_SET(CPDFArray, Widths)
  KOYO_GET_SET(CPDFFontDesc, FontDescriptor)

  // For a standard BaseFont the library's shared descriptor of that font,
  // else the font's own FontDescriptor.
  CPDFFontDesc* GetFontDesc() const override;
  // Widths for FirstChar to LastChar (0 to 255 without Widths) from the AFM
  // glyph widths of the BaseFont through the named Encoding (StandardEncoding
  // without one; Differences are not applied). An existing Widths array is
  // refilled, else a new indirect one is made, with FirstChar and LastChar.
  bool CreateWidths() override;
  // The sum of the bytes' widths: from Widths when the font has them (a code
  // outside FirstChar to LastChar counts MissingWidth), else from the AFM
  // metrics through the encoding, Differences included. -1 on failure.
  double CalcStringWidth(const unsigned char* bytes, size_t length) override;

  KOYO_RESOURCE(CPDFType1Font, CPDFDict, "F")
};

}  // namespace koyo
