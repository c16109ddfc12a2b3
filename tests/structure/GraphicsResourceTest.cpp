// Graphics resources: colour spaces, XObjects, patterns, shadings, graphics
// states, functions and halftones chosen by their factories, their entries
// realized, and everything written back as read.
#include <gtest/gtest.h>

#include "RuleTableCheck.h"
#include "koyo/structure/CPDFDate.h"
#include "koyo/structure/CPDFExtGState.h"
#include "koyo/structure/ColorSpaces.h"
#include "koyo/structure/Functions.h"
#include "koyo/structure/Patterns.h"
#include "koyo/structure/XObjects.h"
#include "koyo/object/CPDFInt.h"

namespace koyo::test {
namespace {

// The adapter gives MakeAs<CPDFExtGState> the two-argument maker signature that RealizeRow and
// MakerFails take.
CPDFObject* AsExtGState(ObjectTable* doc, CPDFObject* value) { return MakeAs<CPDFExtGState>(doc, value); }

// Each row names the case, its maker, the text to parse and a predicate on the result, where
// nullptr means the maker must refuse. An optional path and predicate then check one nested entry.
// In array colour spaces the path is an index: 1 is Indexed's base, 2 its hival, 3 Separation's
// tint transform, and 4/Colorants/A goes into DeviceN's attribute dictionary. Most refused rows
// change a single entry from an accepted neighbour: the form without Matrix, FormType 2, the image
// without Type, and the ExtGState without Type.
TEST(GraphicsResources, ClassesAndEntries) {
  const RealizeRow rows[] = {
      {"array DeviceRGB", ColorSpaceEntry, "[/DeviceRGB]", Is<CPDFDevRGBCS>},
      {"CalRGB with WhitePoint", ColorSpaceEntry, "[/CalRGB << /WhitePoint [1 1 1] >>]", Is<CPDFCalRGBCS>},
      {"CalGray without WhitePoint", ColorSpaceEntry, "[/CalGray << /Gamma 2 >>]", nullptr},
      {"Indexed base", ColorSpaceEntry, "[/Indexed [/DeviceRGB] 1 <000000FFFFFF>]", Is<CPDFIndexedCS>, "1",
       Is<CPDFDevRGBCS>},
      {"Indexed hival", ColorSpaceEntry, "[/Indexed /DeviceRGB 1 <000000FFFFFF>]", Is<CPDFIndexedCS>, "2",
       Is<CPDFInt>},
      {"Indexed lookup a number", ColorSpaceEntry, "[/Indexed /DeviceRGB 1 7]", nullptr},
      {"Separation tint transform", ColorSpaceEntry,
       "[/Separation /Spot /DeviceCMYK << /FunctionType 2 /Domain [0 1] /N 1 >>]", Is<CPDFSeparationCS>, "3",
       Is<CPDFType2Func>},
      {"DeviceN attributes", ColorSpaceEntry,
       "[/DeviceN [/A] /DeviceGray << /FunctionType 2 /Domain [0 1] /N 1 >> << /Colorants << /A [/DeviceGray] >> "
       ">>]",
       Is<CPDFDeviceNCS>, "4/Colorants/A", Is<CPDFDevGrayCS>},
      {"Pattern base", ColorSpaceEntry, "[/Pattern [/DeviceRGB]]", Is<CPDFPatternCS>, "1", Is<CPDFDevRGBCS>},
      {"unknown family", ColorSpaceEntry, "[/Foo]", nullptr},
      {"form", XObjectEntry,
       "`<< /Type /XObject /Subtype /Form /FormType 1 /BBox [0 0 10 10] /Matrix [1 0 0 1 0 0] /Resources << /Font << "
       ">> >> >>`",
       Is<CPDFFormXObj>, "Resources", Is<CPDFResDict>},
      {"form matrix", XObjectEntry,
       "`<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Matrix [1 0 0 1 0 0] /FormType 1 >>`",
       Is<CPDFFormXObj>, "Matrix", Is<CPDFMatrix>},
      {"form without Matrix", XObjectEntry,
       "`<< /Type /XObject /Subtype /Form /FormType 1 /BBox [0 0 10 10] >>`", nullptr},
      {"form of type 2", XObjectEntry,
       "`<< /Type /XObject /Subtype /Form /FormType 2 /BBox [0 0 1 1] /Matrix [1 0 0 1 0 0] >>`",
       nullptr},
      {"image", XObjectEntry,
       "`<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace [/DeviceGray] >>`",
       Is<CPDFImageXObj>, "ColorSpace", Is<CPDFDevGrayCS>},
      {"image without Type", XObjectEntry,
       "`<< /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 >>`", nullptr},
      {"PostScript", XObjectEntry, "`<< /Type /XObject /Subtype /PS >>`", Is<CPDFPSXObj>},
      {"tiling pattern", PatternEntry,
       "`<< /Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 1 1] /XStep 1 /YStep 1 "
       "/Resources << >> >>`",
       Is<CPDFType1Pat>, "Resources", Is<CPDFResDict>},
      {"shading pattern", PatternEntry,
       "<< /Type /Pattern /PatternType 2 /Shading << /ShadingType 2 /Coords [0 0 1 1] /Function << /FunctionType 2 "
       "/Domain [0 1] /N 1 >> /ColorSpace /DeviceRGB >> /ExtGState << /Type /ExtGState >> >>",
       Is<CPDFType2Pat>, "Shading/Function", Is<CPDFType2Func>},
      {"axial shading", ShadingEntry,
       "<< /ShadingType 2 /Coords [0 0 1 1] /ColorSpace [/DeviceRGB] /Function [<< /FunctionType 2 /Domain [0 1] /N 1 "
       ">>] >>",
       Is<CPDFType2Sh>, "Function/0", Is<CPDFType2Func>},
      {"mesh shading", ShadingEntry,
       "<< /ShadingType 4 /BitsPerCoordinate 8 /BitsPerComponent 8 /BitsPerFlag 8 /Decode [0 1] >>", Is<CPDFType4Sh>,
       "BitsPerFlag", Is<CPDFInt>},
      {"lattice without VerticesPerRow", ShadingEntry,
       "<< /ShadingType 5 /BitsPerCoordinate 8 /BitsPerComponent 8 /Decode [0 1] >>", nullptr},
      {"stitching function", FunctionEntry,
       "<< /FunctionType 3 /Domain [0 1] /Functions [<< /FunctionType 2 /Domain [0 1] /N 1 >>] /Bounds [] /Encode [0 "
       "1] >>",
       Is<CPDFType3Func>, "Functions/0", Is<CPDFType2Func>},
      {"function without Domain", FunctionEntry, "<< /FunctionType 2 /N 1 >>", nullptr},
      {"graphics state", AsExtGState,
       "<< /Type /ExtGState /LC 1 /TR << /FunctionType 2 /Domain [0 1] /N 1 >> /HT << /Type /Halftone /HalftoneType 1 "
       "/Frequency 60 /Angle 45 /SpotFunction /Round >> >>",
       Is<CPDFExtGState>, "HT", Is<CPDFType1Ht>},
      {"graphics state without Type", AsExtGState, "<< /LC 1 >>", nullptr},
      {"type 5 halftone", HalftoneEntry,
       "<< /Type /Halftone /HalftoneType 5 /Default << /Type /Halftone /HalftoneType 1 /Frequency 60 /Angle 45 "
       "/SpotFunction /Round >> /Cyan << /Type /Halftone /HalftoneType 1 /Frequency 60 /Angle 15 /SpotFunction /Round "
       ">> /Spot1 << /Type /Halftone /HalftoneType 1 /Frequency 60 /Angle 0 /SpotFunction /Round >> >>",
       Is<CPDFType5Ht>, "Cyan", Is<CPDFType1Ht>},
      {"halftone of no known type", HalftoneEntry, "<< /Type /Halftone /HalftoneType 99 >>", Is<CPDFHalftone>},
  };
  // A fresh FakeDoc per row keeps objects realized by one row from being seen by the next.
  for (const RealizeRow& row : rows) {
    FakeDoc doc;
    CheckRow(doc, row);
  }
}

// Only Default is realized here; Spot1 keeps its read form, whereas Cyan in the table's type 5 row
// was realized as CPDFType1Ht.
TEST(GraphicsResources, Type5HalftoneLeavesOtherColorantsAsRead) {
  FakeDoc doc;
  auto value = ParseDoc(
      "<< /Type /Halftone /HalftoneType 5 /Default << /Type /Halftone /HalftoneType 1 /Frequency 60 /Angle 45 "
      "/SpotFunction /Round >> /Spot1 << /Type /Halftone /HalftoneType 1 /Frequency 60 /Angle 0 /SpotFunction /Round "
      ">> >>",
      &doc);
  std::unique_ptr<CPDFObject> made(HalftoneEntry(&doc, value.get()));
  ASSERT_TRUE(Is<CPDFType5Ht>(made.get()));
  EXPECT_TRUE(Is<CPDFType1Ht>(At(&doc, made.get(), "Default")));
  EXPECT_TRUE(AsRead(At(&doc, made.get(), "Spot1")));
}

// ShadingType given as the real 2.0 still selects the axial class, and the stored entry is then an
// integer rather than the read real.
TEST(GraphicsResources, NumberedTypeIsStoredAsAnInteger) {
  FakeDoc doc;
  auto value = ParseDoc("<< /ShadingType 2.0 /Coords [0 0 1 1] /Function << /FunctionType 4 /Domain [0 1] >> >>", &doc);
  std::unique_ptr<CPDFObject> made(ShadingEntry(&doc, value.get()));
  ASSERT_TRUE(Is<CPDFType2Sh>(made.get()));
  EXPECT_TRUE(Is<CPDFInt>(At(&doc, made.get(), "ShadingType")));
}

// InstallGraphicsMakers fills the graphics categories only; the Font slot must stay null. makers
// is declared before doc, so it outlives every use through doc.makers.
TEST(GraphicsResources, MakersOfEveryCategoryAndNames) {
  ResourceMakers makers;
  InstallGraphicsMakers(makers);
  EXPECT_EQ(makers.Font, nullptr);  // the font layer's slot is left alone
  FakeDoc doc;
  doc.makers = &makers;
  auto value = ParseDoc(
      "<< /ColorSpace << /CS0 [/DeviceRGB] /CS1 /DeviceRGB >> /ExtGState << /GS0 << /Type /ExtGState >> >> "
      "/Properties << /MC0 << /Metadata 1 >> >> /Shading << /Sh0 << /ShadingType 2 /Coords [0 0 1 1] /Function << "
      "/FunctionType 2 /Domain [0 1] /N 1 >> >> /Sh1 `<< /ShadingType 4 /BitsPerCoordinate 8 /BitsPerComponent 8 "
      "/BitsPerFlag 8 /Decode [0 1] >>` >> >>",
      &doc);
  CPDFResDict resources;
  ASSERT_TRUE(resources.Realize(&doc, value.get()));
  struct Case {
    const char* category;
    const char* name;
    bool (*is)(CPDFObject*);
    const char* prefix;
  };
  const Case cases[] = {
      {"ColorSpace", "CS0", Is<CPDFDevRGBCS>, "CS7"},   {"ExtGState", "GS0", Is<CPDFExtGState>, "GS7"},
      {"Properties", "MC0", Is<CPDFProperties>, "Pr7"}, {"Shading", "Sh0", Is<CPDFType2Sh>, "Sh7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category);
    // Lookup goes by category and resource name; ValuePart is what the class predicate is checked
    // against, and MakeName(7) must give that category's prefix, such as Pr7 for Properties.
    CPDFResource* found = resources.Lookup(c.category, c.name);
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(c.is(found->ValuePart()));
    CPDFName name;
    ASSERT_TRUE(found->MakeName(7, name));
    EXPECT_STREQ(name.c_str(), c.prefix);
  }
  // A colour space by name and a shading written as a stream stay as read.
  EXPECT_TRUE(AsRead(At(&doc, &resources, "ColorSpace/CS1")));
  EXPECT_TRUE(AsRead(At(&doc, &resources, "Shading/Sh1")));
}

// The form's Resources and the dictionary listing the form refer to each other through indirect
// references, so realization must finish and succeed rather than treat the shared dictionary as a
// loop.
TEST(GraphicsResources, FormSharingThePageResourcesIsNoLoop) {
  // A form whose Resources are the resource dictionary that lists it.
  FakeDoc doc;
  ResourceMakers makers;
  InstallGraphicsMakers(makers);
  doc.makers = &makers;
  // The resources number is reserved first because the form's text must name it before that
  // dictionary is put.
  CPDFObjRef resources = doc.Reserve();
  CPDFObjRef form = doc.Add(ParseDoc("`<< /Type /XObject /Subtype /Form /FormType 1 /BBox [0 0 1 1] /Matrix [1 0 0 1 0 "
                                     "0] /Resources " +
                                         std::to_string(resources.GetObjNum()) + " 0 R >>`",
                                     &doc)
                                .release());
  doc.Put(resources, ParseDoc("<< /XObject << /Fm0 " + std::to_string(form.GetObjNum()) + " 0 R >> >>", &doc).release());
  // The holder is owned by the unique_ptr below, so RealizeKey sees a plain dictionary whose
  // Resources entry is only a reference; the checks afterwards find both objects realized in place
  // in the document.
  auto* holder = Dict({{"Resources", Ref(resources)}});
  std::unique_ptr<CPDFDict> owner(holder);
  ASSERT_TRUE(RealizeKey(&doc, *holder, "Resources", CPDFObject::kDict, MakeAs<CPDFResDict>));
  EXPECT_TRUE(Is<CPDFResDict>(doc.Get(resources)));
  EXPECT_TRUE(Is<CPDFFormXObj>(doc.Get(form)));
}

}  // namespace
}  // namespace koyo::test
