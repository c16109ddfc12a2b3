// A page's remaining entries (thumbnail, annotations, transition, additional
// actions, piece and separation information) and the resource categories
// other than fonts, realized through the document's makers.
#include <gtest/gtest.h>

#include "RuleTableCheck.h"
#include "koyo/object/CPDFReal.h"
#include "koyo/structure/Actions.h"
#include "koyo/structure/Annotations.h"
#include "koyo/structure/CPDFExtGState.h"
#include "koyo/structure/CPDFPage.h"
#include "koyo/structure/ColorSpaces.h"
#include "koyo/structure/Forms.h"
#include "koyo/structure/PageParts.h"
#include "koyo/structure/Patterns.h"
#include "koyo/structure/XObjects.h"

namespace koyo::test {
namespace {

// One page holding each entry under test. Backtick dictionaries (Thumb, the ICC profile, the
// image) become streams in the document. The three annotations are a Link, a text-field Widget and
// a Caret.
constexpr const char* kPage =
    "<< /Type /Page /Parent << /Type /Pages >> /MediaBox [0 0 10 10]"
    " /Thumb `<< /Width 1 /Height 1 /BitsPerComponent 8 >>`"
    " /Annots [<< /Type /Annot /Subtype /Link /Rect [0 0 1 1] >> << /Type /Annot /Subtype /Widget /FT /Tx"
    " /Rect [0 0 1 1] >> << /Type /Annot /Subtype /Caret /Rect [0 0 1 1] >>]"
    " /Dur 2.5 /Trans << /Type /Trans /S /Dissolve >> /AA << /O << /S /NOP >> >>"
    " /PieceInfo << /App << /LastModified (D:2024) /Private 1 >> >>"
    " /SeparationInfo << /Pages [] /DeviceColorant /Cyan /ColorSpace [/Separation /Cyan /DeviceCMYK << /FunctionType 2"
    " /Domain [0 1] /N 1 >>] >>"
    " /Resources << /ColorSpace << /C [/ICCBased `<< /N 3 /Alternate [/DeviceRGB] >>`] >>"
    " /XObject << /Im `<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 >>`"
    " >> /ExtGState << /G << /Type /ExtGState >> >> /Pattern << /P << /Type /Pattern /PatternType 2 /Shading"
    " << /ShadingType 3 /Coords [0 0 0 1 1 1] /Function << /FunctionType 2 /Domain [0 1] /N 1 >> >> /ExtGState <<"
    " /Type /ExtGState >> >> >> /Properties << /MC << /A 1 >> >> /Shading << /S << /ShadingType 1 /Function <<"
    " /FunctionType 2 /Domain [0 1] /N 1 >> >> >> /ProcSet [/PDF /Text] >> >>";

TEST(PageEntries, EachEntryBecomesItsClassAndIsWrittenBackAsRead) {
  // A path into the realized page and the class, or AsRead, expected there.
  struct Case {
    const char* path;
    bool (*is)(CPDFObject*);
  };
  const Case cases[] = {
      {"Thumb", Is<CPDFThumbnail>},
      {"Annots/0", Is<CPDFLinkAnnot>},
      {"Annots/1", Is<CPDFTxField>},
      {"Annots/2", AsRead},  // no class takes a Caret annotation
      {"Dur", Is<CPDFReal>},
      {"Trans", Is<CPDFDissolveTrans>},
      {"AA", Is<CPDFAddActDict>},
      {"AA/O", Is<CPDFNOPAct>},
      {"PieceInfo", Is<CPDFPieceInfoDict>},
      {"PieceInfo/App", Is<CPDFAppDataDict>},
      {"SeparationInfo", Is<CPDFSepInfoDict>},
      {"SeparationInfo/ColorSpace", Is<CPDFSeparationCS>},
      {"Resources/ColorSpace/C", Is<CPDFICCBasedCS>},
      {"Resources/ColorSpace/C/1/Alternate", Is<CPDFDevRGBCS>},
      {"Resources/XObject/Im", Is<CPDFImageXObj>},
      {"Resources/ExtGState/G", Is<CPDFExtGState>},
      {"Resources/Pattern/P", Is<CPDFType2Pat>},
      {"Resources/Pattern/P/Shading", Is<CPDFType3Sh>},
      {"Resources/Properties/MC", Is<CPDFProperties>},
      {"Resources/Shading/S", Is<CPDFType1Sh>},
  };
  // The graphics makers are reached by the page only through the document's Makers, so they are
  // installed before parsing and realizing.
  ResourceMakers makers;
  InstallGraphicsMakers(makers);
  FakeDoc doc;
  doc.makers = &makers;
  auto value = ParseDoc(kPage, &doc);
  // Captured before realizing, so that the comparison at the end proves realizing changed nothing
  // in the written form.
  const std::string before = Written(value.get());
  CPDFPage page;
  ASSERT_TRUE(page.Realize(&doc, value.get()));
  // At resolves references through doc. In "Resources/ColorSpace/C/1/Alternate", element 1 of the
  // ICCBased array is the profile stream.
  for (const Case& c : cases) EXPECT_TRUE(c.is(At(&doc, &page, c.path))) << c.path;
  EXPECT_EQ(Written(&page), before);
}

TEST(PageEntries, MinimalOptionsTypeOnlyBoxesAndFonts) {
  ResourceMakers makers;
  InstallGraphicsMakers(makers);
  FakeDoc doc;
  doc.makers = &makers;
  // With minimal options MediaBox still becomes a CPDFRect, while the other entries checked below
  // keep their values as read.
  doc.options = kRealizeMinimal;
  auto value = ParseDoc(kPage, &doc);
  CPDFPage page;
  ASSERT_TRUE(page.Realize(&doc, value.get()));
  EXPECT_TRUE(Is<CPDFRect>(At(&doc, &page, "MediaBox")));
  for (const char* path : {"Thumb", "Annots/0", "Trans", "AA", "Resources/XObject/Im", "Resources/Pattern/P"}) {
    EXPECT_TRUE(AsRead(At(&doc, &page, path))) << path;
  }
}

TEST(PageEntries, AnAnnotationThatCannotBeReadFailsThePage) {
  FakeDoc doc;
  // The only annotation names object 99, which this document does not hold.
  auto value = ParseDoc("<< /Type /Page /Parent << >> /Annots [99 0 R] >>", &doc);
  CPDFPage page;
  EXPECT_FALSE(page.Realize(&doc, value.get()));
  // An annotation whose action chain loops fails the page too.
  CPDFObjRef action = doc.Reserve();
  // The action's /Next names the action itself, a loop of length one.
  doc.Put(action, ParseDoc("<< /S /NOP /Next " + std::to_string(action.GetObjNum()) + " 0 R >>", &doc).release());
  auto looped = ParseDoc("<< /Type /Page /Parent << >> /Annots [<< /Type /Annot /Subtype /Link /Rect [0 0 1 1] /A " +
                          std::to_string(action.GetObjNum()) + " 0 R >>] >>",
                      &doc);
  CPDFPage second;
  EXPECT_FALSE(second.Realize(&doc, looped.get()));
}

}  // namespace
}  // namespace koyo::test
