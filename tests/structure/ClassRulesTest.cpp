// The rule-table convention every new wrapper class follows: Create writes
// the type entries, the factories honour their masks and order, resource
// classes name themselves with their prefixes, copies keep or drop their
// class as each class says, and realizations nested too deep fail.
#include <gtest/gtest.h>

#include "RuleTableCheck.h"
#include "koyo/structure/Actions.h"
#include "koyo/structure/Annotations.h"
#include "koyo/structure/CPDFExtGState.h"
#include "koyo/structure/ColorSpaces.h"
#include "koyo/structure/Forms.h"
#include "koyo/structure/Functions.h"
#include "koyo/structure/Navigation.h"
#include "koyo/structure/PageParts.h"
#include "koyo/structure/Patterns.h"
#include "koyo/structure/StructFactory.h"
#include "koyo/structure/XObjects.h"

namespace koyo::test {
namespace {

// A fresh FakeDoc and a default-constructed C are built per call, and only the written text is
// returned, so nothing outlives the local document; a failing Create is reported inside the
// calling test.
template <class C>
std::string Created() {
  FakeDoc doc;
  C made;
  EXPECT_TRUE(made.Create(&doc));
  return Written(&made);
}

// The expected texts list keys in alphabetical order, one per line ending in CR LF, with the
// dictionary braces on lines of their own; the Lab colour space shows that an array-based class
// writes only its family name.
TEST(ClassRules, CreateWritesTheTypeEntries) {
  struct Case {
    const char* what;
    std::string written;
    const char* expected;
  };
  const Case cases[] = {
      {"link", Created<CPDFLinkAnnot>(), "<<\r\n/Rect [0 0 0 0]\r\n/Subtype /Link\r\n/Type /Annot\r\n>>"},
      {"text field", Created<CPDFTxField>(),
       "<<\r\n/FT /Tx\r\n/Rect [0 0 0 0]\r\n/Subtype /Widget\r\n/Type /Annot\r\n>>"},
      {"URI action", Created<CPDFURIAct>(), "<<\r\n/S /URI\r\n/Type /Action\r\n>>"},
      {"box transition", Created<CPDFBoxTrans>(), "<<\r\n/S /Box\r\n/Type /Trans\r\n>>"},
      {"axial shading", Created<CPDFType2Sh>(), "<<\r\n/ShadingType 2\r\n>>"},
      {"Lab colour space", Created<CPDFLabCS>(), "[/Lab]"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.written, c.expected) << c.what;
}

// A form's type entries are read back one by one through GetValue rather than compared as text;
// FormType must be the number 1.
TEST(ClassRules, FormCreateWritesFormType) {
  FakeDoc doc;
  CPDFFormXObj form;
  ASSERT_TRUE(form.Create(&doc));
  EXPECT_STREQ(NameText(form.GetValue(&doc, "Type")), "XObject");
  EXPECT_STREQ(NameText(form.GetValue(&doc, "Subtype")), "Form");
  EXPECT_TRUE(IsNumberOf(form.GetValue(&doc, "FormType"), 1));
}

// Each case runs one factory on parsed text with a mask; a null predicate means the factory must
// return nullptr for that mask.
TEST(ClassRules, FactoriesHonourMaskAndOrder) {
  struct Case {
    const char* what;
    CPDFObject* (*factory)(ObjectTable*, CPDFObject*, int32_t);
    const char* text;
    int32_t mask;
    bool (*is)(CPDFObject*);
  };
  // The lambdas give all three factories one signature; MakeXObject's result goes through AsValue
  // to become a CPDFObject pointer.
  auto action = [](ObjectTable* d, CPDFObject* v, int32_t m) -> CPDFObject* { return MakeAction(d, v, m); };
  auto annotation = [](ObjectTable* d, CPDFObject* v, int32_t m) -> CPDFObject* { return MakeAnnotation(d, v, m); };
  auto xobject = [](ObjectTable* d, CPDFObject* v, int32_t m) -> CPDFObject* {
    return AsValue(MakeXObject(d, v, m));
  };
  // Mask 0x10 admits URI but not GoTo, and -1 sets every bit so GoTo is accepted. With mask 0x1 a
  // widget still becomes CPDFBtnField, as widgets are tried after the annotation candidates. The
  // backquoted image text is parsed as a stream, the same form the Sh1 stream shading in the
  // resource test uses.
  const Case cases[] = {
      {"URI under its bit", action, "<< /S /URI /URI (a) >>", 0x10, Is<CPDFURIAct>},
      {"GoTo outside the mask", action, "<< /S /GoTo /D [0 /Fit] >>", 0x10, nullptr},
      {"GoTo, all allowed", action, "<< /S /GoTo /D [0 /Fit] >>", -1, Is<CPDFGoToAct>},
      {"widget after the annotation candidates", annotation,
       "<< /Type /Annot /Subtype /Widget /FT /Btn /Rect [0 0 1 1] >>", 0x1, Is<CPDFBtnField>},
      {"image outside the mask", xobject,
       "`<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 1 >>`", 0x2,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeDoc doc;
    auto value = ParseDoc(c.text, &doc);
    // The unique_ptr frees whatever the factory built; refusals are compared against nullptr
    // through it.
    std::unique_ptr<CPDFObject> made(c.factory(&doc, value.get(), c.mask));
    if (c.is) {
      EXPECT_TRUE(c.is(made.get()));
    } else {
      EXPECT_EQ(made, nullptr);
    }
  }
}

// MakeName(7) must join each class's prefix to the number 7: Im7 for images, Fm7 for forms, and P7
// shared by both pattern types. CategoryName gives the resource dictionary the class belongs in.
TEST(ClassRules, ResourceNamePrefixes) {
  struct Case {
    std::unique_ptr<CPDFResource> resource;
    const char* name;
    const char* category;
  };
  Case cases[] = {
      {std::make_unique<CPDFImageXObj>(), "Im7", "XObject"},   {std::make_unique<CPDFFormXObj>(), "Fm7", "XObject"},
      {std::make_unique<CPDFPSXObj>(), "PS7", "XObject"},      {std::make_unique<CPDFDevCMYKCS>(), "CS7", "ColorSpace"},
      {std::make_unique<CPDFType1Pat>(), "P7", "Pattern"},     {std::make_unique<CPDFType2Pat>(), "P7", "Pattern"},
      {std::make_unique<CPDFType7Sh>(), "Sh7", "Shading"},     {std::make_unique<CPDFExtGState>(), "GS7", "ExtGState"},
  };
  for (const Case& c : cases) {
    CPDFName name;
    ASSERT_TRUE(c.resource->MakeName(7, name));
    EXPECT_STREQ(name.c_str(), c.name);
    EXPECT_STREQ(c.resource->CategoryName(), c.category);
  }
}

// Every action in the chain lives in its own object and names the next one through /Next, so
// realizing the first follows the whole chain.
TEST(ClassRules, RealizationsNestedTooDeepFail) {
  // An action chain longer than the realize depth bound.
  FakeDoc doc;
  std::vector<CPDFObjRef> refs;
  // Ten more links than kMaxRealizeDepth guarantee that the bound is crossed, not merely reached.
  const int kLength = kMaxRealizeDepth + 10;
  // All numbers are reserved up front so each action's text can name the next object before that
  // object is put.
  for (int i = 0; i < kLength; ++i) refs.push_back(doc.Reserve());
  for (int i = 0; i < kLength; ++i) {
    std::string text = "<< /S /NOP";
    // The final action has no /Next, so the chain ends instead of looping; the failure comes from
    // depth alone.
    if (i + 1 < kLength) text += " /Next " + std::to_string(refs[i + 1].GetObjNum()) + " 0 R";
    doc.Put(refs[i], ParseDoc(text + " >>", &doc).release());
  }
  EXPECT_TRUE(MakerFails(doc, ActionEntry, doc.Get(refs[0])));
  // A short one is fine.
  FakeDoc shortDoc;
  // A two-link chain stays well inside the bound, and the linked action is realized in place in
  // the document too, as the last check shows.
  CPDFObjRef last = shortDoc.Add(ParseDoc("<< /S /NOP >>", &shortDoc).release());
  auto first = ParseDoc("<< /S /NOP /Next " + std::to_string(last.GetObjNum()) + " 0 R >>", &shortDoc);
  std::unique_ptr<CPDFObject> made(ActionEntry(&shortDoc, first.get()));
  EXPECT_TRUE(Is<CPDFNOPAct>(made.get()));
  EXPECT_TRUE(Is<CPDFNOPAct>(shortDoc.Get(last)));
}

}  // namespace
}  // namespace koyo::test
