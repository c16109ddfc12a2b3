// The catalog's typed entries (destinations, outlines, threads, form, names,
// open action, URI, viewer preferences, page labels) and the FDF catalog's:
// realized, read through their getters, replaced through their setters, and
// left as read under the minimal realize options.
#include <gtest/gtest.h>

#include "RuleTableCheck.h"
#include "koyo/object/CPDFInt.h"
#include "koyo/structure/CFDFCatalog.h"
#include "koyo/structure/CPDFCatalog.h"
#include "koyo/structure/FDFParts.h"
#include "koyo/structure/FileSpecs.h"

namespace koyo::test {
namespace {

// One catalog carries every typed entry at once; /Dests holds the three shapes a destination can
// take (a bare array under a, a dictionary with /D under b, and a plain number under c), and the
// indirect references 1 0 R and 2 0 R only resolve where the test has first added objects 1 and 2.
constexpr const char* kCatalog =
    "<< /Type /Catalog /Pages << /Type /Pages /Kids [] /Count 0 >>"
    " /Dests << /a [1 0 R /Fit] /b << /D [1 0 R /FitH 5] >> /c 7 >>"
    " /Outlines << /Count 1 >>"
    " /Threads [<< /F 2 0 R >>]"
    " /AcroForm << /Fields [] /DR << /Font << >> >> /SigFlags 1 >>"
    " /Names << /JavaScript << /Names [(init) << /S /JavaScript /JS (x) >>] >> >>"
    " /OpenAction [1 0 R /XYZ null null 0]"
    " /URI << /Base (http://a/) >>"
    " /ViewerPreferences << /HideToolbar true >>"
    " /PageLabels << /Nums [0 << /S /D /St 2 >>] >>"
    " /PageMode /UseOutlines >>";

// Each case pairs a slash-separated path into the realized catalog with a predicate on what sits
// there; numeric segments index arrays, so Threads/0/F reaches the bead behind the first thread's
// /F reference.
TEST(CatalogEntries, EachEntryBecomesItsClassAndIsWrittenBackAsRead) {
  struct Case {
    const char* path;
    bool (*is)(CPDFObject*);
  };
  const Case cases[] = {
      {"Dests/a", Is<CPDFDestination>},
      {"Dests/b", Is<CPDFNamedDest>},
      {"Dests/c", AsRead},
      {"Outlines", Is<CPDFOutlines>},
      {"Outlines/Count", Is<CPDFInt>},
      {"Threads/0", Is<CPDFThread>},
      {"Threads/0/F", Is<CPDFBead>},
      {"Threads/0/F/R", Is<CPDFRect>},
      {"AcroForm", Is<CPDFAcroFormDict>},
      {"AcroForm/DR", Is<CPDFResDict>},
      {"Names", Is<CPDFNameDict>},
      {"Names/JavaScript", Is<CPDFNameTreeNode>},
      {"Names/JavaScript/Names/1", Is<CPDFJavaScriptAct>},
      {"OpenAction", Is<CPDFDestination>},
      {"URI", Is<CPDFURIDict>},
      {"ViewerPreferences", Is<CPDFViewPref>},
      {"PageLabels", Is<CPDFNumTreeNode>},
      {"PageLabels/Nums/0", Is<CPDFInt>},
      {"PageLabels/Nums/1", Is<CPDFPageLabelDict>},
      {"PageMode", AsRead},
  };
  FakeDoc doc;
  // Objects must be added in this order because kCatalog names them by number: the page has to
  // become object 1 and the bead object 2.
  doc.Add(Dict({}));  // 1: a page
  // The bead's /N points at object 2, itself, and its /P points back at the page; /R gives the
  // rectangle that the Threads/0/F/R case expects as CPDFRect.
  doc.Add(ParseDoc("<< /V 1 0 R /N 2 0 R /P 1 0 R /R [0 0 1 1] >>", &doc).release());  // 2: a bead ring of one
  auto value = ParseDoc(kCatalog, &doc);
  // The text is captured from the parsed value before Realize, so the comparison after it shows
  // that realizing swaps classes without adding, dropping or reordering any written entry.
  const std::string before = Written(value.get());
  CPDFCatalog catalog;
  ASSERT_TRUE(catalog.Realize(&doc, value.get()));
  // The path is streamed into the failure message so a failing row names itself.
  for (const Case& c : cases) EXPECT_TRUE(c.is(At(&doc, &catalog, c.path))) << c.path;
  EXPECT_EQ(Written(&catalog), before);

  // The typed getters hand back the wrappers.
  EXPECT_EQ(catalog.Get_Outlines(), At(&doc, &catalog, "Outlines"));
  EXPECT_EQ(catalog.Get_AcroForm(), At(&doc, &catalog, "AcroForm"));
  EXPECT_EQ(catalog.Get_Names(), At(&doc, &catalog, "Names"));
  EXPECT_EQ(catalog.Get_URI(), At(&doc, &catalog, "URI"));
  EXPECT_EQ(catalog.Get_ViewerPreferences(), At(&doc, &catalog, "ViewerPreferences"));
  EXPECT_EQ(catalog.Get_PageLabels(), At(&doc, &catalog, "PageLabels"));
  // Threads and Dests are only checked to be non-null, not matched against the path lookup as the
  // getters above are.
  EXPECT_NE(catalog.Get_Threads(), nullptr);
  EXPECT_NE(catalog.Get_Dests(), nullptr);
}

// Set_AcroForm with true must hand back a valid reference through its out parameter, and
// Get_AcroForm with an out parameter must return both the same wrapper and that same reference.
TEST(CatalogEntries, SettersStoreDirectlyOrUnderAReference) {
  FakeDoc doc;
  CPDFCatalog catalog;
  ASSERT_TRUE(catalog.Create(&doc));
  auto* form = new CPDFAcroFormDict;
  ASSERT_TRUE(form->Create(&doc));
  CPDFObjRef ref;
  ASSERT_TRUE(catalog.Set_AcroForm(form, true, &ref));
  EXPECT_TRUE(ref.IsValid());
  CPDFObjRef got;
  EXPECT_EQ(catalog.Get_AcroForm(&got), form);
  EXPECT_EQ(got, ref);

  auto* action = new CPDFURIAct;
  ASSERT_TRUE(action->Create(&doc));
  ASSERT_TRUE(catalog.Set_OpenAction(action));
  // The S entry was written by the action's Create, so reading URI here shows the new action is
  // the one stored under OpenAction.
  EXPECT_STREQ(NameText(At(&doc, &catalog, "OpenAction/S")), "URI");
  auto* dest = new CPDFDestination;
  // A second Set_OpenAction with a destination rather than an action replaces the first value; the
  // getter returns the latest one.
  ASSERT_TRUE(catalog.Set_OpenAction(dest));
  EXPECT_EQ(catalog.Get_OpenAction(), dest);

  auto* labels = new CPDFNumTreeNode;
  ASSERT_TRUE(catalog.Set_PageLabels(labels));
  EXPECT_EQ(catalog.Get_PageLabels(), labels);
}

// A fresh FakeDoc per option keeps one pass from seeing objects realized by the other; objects 1
// and 2 are never added here, so kCatalog's references stay unresolved.
TEST(CatalogEntries, MinimalOptionsLeaveEverythingButPagesAsRead) {
  for (int options : {kRealizeMinimal, kRealizeNoResources}) {
    FakeDoc doc;
    doc.options = options;
    auto value = ParseDoc(kCatalog, &doc);
    CPDFCatalog catalog;
    ASSERT_TRUE(catalog.Realize(&doc, value.get()));
    // Pages is the one entry still realized under both options.
    EXPECT_TRUE(Is<CPDFPages>(At(&doc, &catalog, "Pages")));
    for (const char* key : {"Dests/a", "Outlines", "Threads/0", "AcroForm", "Names", "OpenAction", "PageLabels"}) {
      EXPECT_TRUE(AsRead(At(&doc, &catalog, key))) << key;
    }
  }
}

// The PageLabels node lists itself as its only kid, so walking the number tree would never end
// unless realization notices the loop.
TEST(CatalogEntries, APageLabelTreeThatLoopsFailsTheCatalog) {
  FakeDoc doc;
  // The number is reserved first so the node's own text can refer to it before the node exists.
  CPDFObjRef labels = doc.Reserve();
  doc.Put(labels, ParseDoc("<< /Kids [" + std::to_string(labels.GetObjNum()) + " 0 R] >>", &doc).release());
  auto value = ParseDoc("<< /Type /Catalog /Pages << /Type /Pages /Kids [] /Count 0 >> /PageLabels " +
                         std::to_string(labels.GetObjNum()) + " 0 R >>",
                     &doc);
  const std::string before = Written(value.get());
  CPDFCatalog catalog;
  // Realize must report failure rather than recurse without bound.
  EXPECT_FALSE(catalog.Realize(&doc, value.get()));
  EXPECT_EQ(Written(value.get()), before);  // the read value keeps its entries
}

TEST(CatalogEntries, FDFCatalogRealizesInsideFDF) {
  FakeDoc doc;
  // Setting fdf makes the document an FDF one, which changes what the annotation factory accepts
  // below.
  doc.fdf = true;
  auto value = ParseDoc(
      "<< /FDF << /F << /Type /FileSpec /F (form.pdf) >> /Fields [<< /T (name) /V (x) >>] /Pages [<< /Templates [] >>]"
      " /Annots [<< /Type /Annot /Subtype /Text /Rect [0 0 1 1] /Page 0 >> << /Type /Annot /Subtype /Text /Rect [0 0 "
      "1 1] >>] >> >>",
      &doc);
  const std::string before = Written(value.get());
  CFDFCatalog catalog;
  ASSERT_TRUE(catalog.Realize(&doc, value.get()));
  EXPECT_TRUE(Is<CPDFFileSpec>(catalog.Get_F()));
  EXPECT_TRUE(Is<CFDFField>(catalog.Get_Fields()->GetObj(&doc, 0)));
  EXPECT_TRUE(Is<CFDFPagesObj>(catalog.Get_Pages()->GetObj(&doc, 0)));
  EXPECT_TRUE(Is<CPDFTextAnnot>(catalog.Get_Annots()->GetObj(&doc, 0)));
  // The two annotations differ only in /Page: the first, with /Page 0, becomes CPDFTextAnnot,
  // while the second keeps its read form.
  EXPECT_TRUE(AsRead(catalog.Get_Annots()->GetObj(&doc, 1)));  // no Page: refused in an FDF document
  EXPECT_EQ(Written(&catalog), before);
  auto* spec = new CPDFFileSpec;
  ASSERT_TRUE(spec->Create(&doc));
  ASSERT_TRUE(catalog.Set_F(spec));
  // Type FileSpec is read after Set_F, so it comes from the replacement spec's Create, now stored
  // under FDF/F.
  EXPECT_STREQ(NameText(At(&doc, &catalog, "FDF/F/Type")), "FileSpec");
}

}  // namespace
}  // namespace koyo::test
