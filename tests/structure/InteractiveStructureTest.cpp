// Annotations, actions, destinations, outlines, threads, name and number
// trees, FileSpec dictionaries and forms: the classes their checks choose, the
// entries realized, everything written back as read, and the walks over
// chains and trees ending on a loop with a failure.
#include <gtest/gtest.h>

#include "RuleTableCheck.h"
#include "koyo/object/CPDFInt.h"
#include "koyo/object/CPDFText.h"
#include "koyo/structure/Actions.h"
#include "koyo/structure/Annotations.h"
#include "koyo/structure/CPDFInfoDict.h"
#include "koyo/structure/FDFParts.h"
#include "koyo/structure/FileSpecs.h"
#include "koyo/structure/Forms.h"
#include "koyo/structure/Navigation.h"
#include "koyo/structure/PageParts.h"
#include "koyo/structure/StructFactory.h"

namespace koyo::test {
namespace {

// Adapts a class's MakeAs to the MakeFn shape the row tables take, so a class can stand in the
// maker column beside entry makers such as AnnotationEntry.
template <class C>
CPDFObject* As(ObjectTable* doc, CPDFObject* value) {
  return MakeAs<C>(doc, value);
}

TEST(InteractiveStructures, ClassesAndEntries) {
  // Each row is parsed and handed to its maker, and the maker must not throw. A null class means
  // the maker returns null, as for a FitR destination with three numbers instead of four.
  // Otherwise the result's exact class is checked, then the entry at the path. For example,
  // "Opt/1/0" is the (b) string inside the second Opt element. Then the written output must match
  // the text as read. Styles and views no class knows stay on the base class, as the Fly
  // transition shows.
  const RealizeRow rows[] = {
      {"annotation without Type", AnnotationEntry, "<< /Subtype /Link /Rect [0 0 1 1] >>", nullptr},
      {"link", AnnotationEntry, "<< /Type /Annot /Subtype /Link /Rect [0 0 1 1] /Dest [3 0 R /Fit] >>",
       Is<CPDFLinkAnnot>, "Dest", Is<CPDFDestination>},
      {"link action", AnnotationEntry,
       "<< /Type /Annot /Subtype /Link /Rect [0 0 1 1] /A << /S /URI /URI (http://a) >> >>", Is<CPDFLinkAnnot>, "A",
       Is<CPDFURIAct>},
      {"annotation rectangle and flags", AnnotationEntry, "<< /Type /Annot /Subtype /Square /Rect [0 0 1 1] /F 4 >>",
       Is<CPDFSquareAnnot>, "F", Is<CPDFInt>},
      {"free text appearance", AnnotationEntry,
       "<< /Type /Annot /Subtype /FreeText /Rect [0 0 1 1] /DA (/F1 12 Tf) /AP << /N `<< /Subtype /Form /BBox [0 0 1 1] >>` >> /Contents (x) >>",
       Is<CPDFFreeTextAnnot>, "AP", Is<CPDFAppearDict>},
      {"free text without DA", AnnotationEntry, "<< /Type /Annot /Subtype /FreeText /Rect [0 0 1 1] >>", nullptr},
      {"highlight needs QuadPoints", AnnotationEntry, "<< /Type /Annot /Subtype /Highlight /Rect [0 0 1 1] >>",
       nullptr},
      {"file attachment", AnnotationEntry,
       "<< /Type /Annot /Subtype /FileAttachment /Rect [0 0 1 1] /FS << /Type /FileSpec /F (a.txt) >> >>",
       Is<CPDFFileAttachAnnot>, "FS", Is<CPDFFileSpec>},
      {"widget with FT in its parent", AnnotationEntry,
       "<< /Type /Annot /Subtype /Widget /Rect [0 0 1 1] /Parent << /FT /Tx /T (a) >> /T (c) /MaxLen 5 >>",
       Is<CPDFTxField>, "MaxLen", Is<CPDFInt>},
      {"choice options", AnnotationEntry,
       "<< /Type /Annot /Subtype /Widget /FT /Ch /Rect [0 0 1 1] /Opt [(a) [(b) (c)]] /V (a) >>", Is<CPDFChField>,
       "Opt/1/0", Is<CPDFText>},
      {"choice without Opt", AnnotationEntry, "<< /Type /Annot /Subtype /Widget /FT /Ch /Rect [0 0 1 1] >>", nullptr},
      {"signature value", AnnotationEntry,
       "<< /Type /Annot /Subtype /Widget /FT /Sig /Rect [0 0 1 1] /V << /Type /Sig /ByteRange [0 1 2 3] /Reason (r) "
       ">> >>",
       Is<CPDFSigField>, "V", Is<CPDFSigDict>},
      {"widget field resources", AnnotationEntry,
       "<< /Type /Annot /Subtype /Widget /FT /Btn /Rect [0 0 1 1] /DR << /Font << >> >> >>", Is<CPDFBtnField>, "DR",
       Is<CPDFResDict>},
      {"action without Type", ActionEntry, "<< /S /GoTo /D [1 0 R /XYZ null null 0] >>", Is<CPDFGoToAct>, "D",
       Is<CPDFDestination>},
      {"action chain", ActionEntry, "<< /S /Named /N /NextPage /Next [<< /S /NOP >> << /S /JavaScript /JS (x) >>] >>",
       Is<CPDFNamedAct>, "Next/1", Is<CPDFJavaScriptAct>},
      {"remote go-to", ActionEntry, "<< /S /GoToR /F << /Type /FileSpec /F (a.pdf) >> /D [0 /Fit] >>", Is<CPDFGoToRAct>, "F",
       Is<CPDFFileSpec>},
      {"submit form flags", ActionEntry, "<< /S /SubmitForm /F (http://a) /Flags 4 >>", Is<CPDFSubmitFormAct>,
       "Flags", Is<CPDFInt>},
      {"action of wrong Type", ActionEntry, "<< /Type /Annot /S /NOP >>", nullptr},
      {"additional actions", As<CPDFAddActDict>, "<< /O << /S /NOP >> /C << /S /Hide /T (x) >> >>",
       Is<CPDFAddActDict>, "C", Is<CPDFHideAct>},
      {"FitR with three numbers", As<CPDFDestination>, "[1 0 R /FitR 0 0 100]", nullptr},
      {"XYZ with nulls", As<CPDFDestination>, "[1 0 R /XYZ null null 0]", Is<CPDFDestination>},
      {"unknown view", As<CPDFDestination>, "[1 0 R /Foo]", Is<CPDFDestination>},
      {"named destination", As<CPDFNamedDest>, "<< /D [1 0 R /Fit] >>", Is<CPDFNamedDest>, "D", Is<CPDFDestination>},
      {"transition without Type", TransitionEntry, "<< /S /Wipe >>", nullptr},
      {"transition", TransitionEntry, "<< /Type /Trans /S /Wipe >>", Is<CPDFWipeTrans>},
      {"transition of unknown style", TransitionEntry, "<< /Type /Trans /S /Fly >>", Is<CPDFTransition>},
      {"FileSpec dictionary", As<CPDFFileSpec>,
       "<< /Type /FileSpec /F (a) /EF << /F `<< /Type /EmbeddedFile /Params << /Size 3 /ModDate (D:20240101) >> >>` >> >>",
       Is<CPDFFileSpec>, "EF/F/Params", Is<CPDFEmbedFileParams>},
      {"sound", As<CPDFSound>, "`<< /Type /Sound /R 8000 /C 2 >>`", Is<CPDFSound>, "C", Is<CPDFInt>},
      {"movie", As<CPDFMovieDict>, "<< /F << /Type /FileSpec /F (m.mov) >> /Rotate 90 >>", Is<CPDFMovieDict>, "Rotate", Is<CPDFInt>},
      {"page label", As<CPDFPageLabelDict>, "<< /S /r /P (A-) /St 3 >>", Is<CPDFPageLabelDict>, "P", Is<CPDFText>},
      {"FDF field tree", As<CFDFField>, "<< /T (a) /Kids [<< /T (b) /Ff 1 >>] /IF << /SW /A /S /P /A [0.5 0.5] >> >>",
       Is<CFDFField>, "Kids/0/Ff", Is<CPDFInt>},
      {"FDF template", As<CFDFPagesObj>, "<< /Templates [<< /TRef << /Name (t) /F << /Type /FileSpec /F (x.pdf) >> >> >>] >>", Is<CFDFPagesObj>,
       "Templates/0/TRef/F", Is<CPDFFileSpec>},
  };
  for (const RealizeRow& row : rows) {
    // A fresh document per row, so the streams ParseDoc adds for backtick dictionaries, and
    // anything a maker registers, do not reach later rows.
    FakeDoc doc;
    doc.Add(Dict({}));  // object 1, a page for the destinations to name
    CheckRow(doc, row);
  }
}

// The same Text annotation passes Verify in a PDF document, but in one whose IsFDF is true it
// passes only with a /Page entry.
TEST(InteractiveStructures, FDFAnnotationNeedsPage) {
  const char* text = "<< /Type /Annot /Subtype /Text /Rect [0 0 1 1] >>";
  FakeDoc pdf;
  EXPECT_TRUE(CPDFTextAnnot::Verify(&pdf, ParseDoc(text, &pdf).get()));
  FakeDoc fdf;
  fdf.fdf = true;
  EXPECT_FALSE(CPDFTextAnnot::Verify(&fdf, ParseDoc(text, &fdf).get()));
  EXPECT_TRUE(CPDFTextAnnot::Verify(&fdf, ParseDoc("<< /Type /Annot /Subtype /Text /Rect [0 0 1 1] /Page 0 >>", &fdf).get()));
}

TEST(InteractiveStructures, FieldNamesAndInheritance) {
  FakeDoc doc;
  // The field's ancestors carry the inherited entries: grand has the name part "a", DA and FT,
  // parent has no T, and the widget itself has T "c".
  CPDFObjRef grand = doc.Add(ParseDoc("<< /T (a) /DA (/Helv 0 Tf) /FT /Tx >>", &doc).release());
  // release hands ownership of the parsed object to the document, which then owns it under its
  // number.
  CPDFObjRef parent = doc.Add(ParseDoc("<< /Parent " + std::to_string(grand.GetObjNum()) + " 0 R >>", &doc).release());
  auto value = ParseDoc("<< /Type /Annot /Subtype /Widget /Rect [0 0 1 1] /T (c) /Parent " +
                         std::to_string(parent.GetObjNum()) + " 0 R >>",
                     &doc);
  CPDFField field;
  ASSERT_TRUE(field.Realize(&doc, value.get()));
  std::string name;
  ASSERT_TRUE(field.GetFullName(name));
  // The parent contributes no name part because it has no /T, so the full name is only the two
  // parts joined by a dot.
  EXPECT_EQ(name, "a.c");
  CPDFObjRef ref;
  // The widget has no DA of its own, so this value is found by following Parent up to grand.
  auto* da = dynamic_cast<CPDFString*>(field.Get_DA(&ref));
  ASSERT_NE(da, nullptr);
  EXPECT_STREQ(da->c_str(), "/Helv 0 Tf");
  EXPECT_STREQ(field.Get_FT()->c_str(), "Tx");

  // A Parent chain that comes back to itself: no name, no endless walk.
  doc.Put(grand, ParseDoc("<< /T (a) /Parent " + std::to_string(parent.GetObjNum()) + " 0 R >>", &doc).release());
  EXPECT_FALSE(field.GetFullName(name));
  // An inherited lookup over the same looping chain must also stop, returning null for a key that
  // no ancestor holds.
  EXPECT_EQ(field.GetInherited("Missing"), nullptr);
}

TEST(InteractiveStructures, FormDefaultResources) {
  FakeDoc doc;
  CPDFAcroFormDict form;
  // Create fills in the default appearance string and default resources that the checks below
  // read.
  ASSERT_TRUE(form.Create(&doc));
  EXPECT_STREQ(dynamic_cast<CPDFString*>(form.GetValue(&doc, "DA"))->c_str(), "/Helv 0 Tf 0 g");
  CPDFObjRef ref;
  ASSERT_NE(form.Get_DR(&ref), nullptr);
  // The default resources dictionary is registered as an indirect object, so Get_DR reports a
  // valid reference for it.
  EXPECT_TRUE(ref.IsValid());
  auto* differences = dynamic_cast<CPDFArray*>(At(&doc, &form, "DR/Font/Helv/Encoding/Differences"));
  ASSERT_NE(differences, nullptr);
  // 24 /breve ... 128 /bullet: code 24 maps to breve, 128 to bullet.
  EXPECT_EQ(dynamic_cast<CPDFNumber*>(differences->GetObj(&doc, 0))->GetInt(), 24);
  EXPECT_STREQ(NameText(differences->GetObj(&doc, 1)), "breve");
  bool bullet = false;
  // The scan stops one short of the end so that reading element i + 1 stays in range; a 128 must
  // be followed directly by the name bullet.
  for (int32_t i = 0; i + 1 < differences->Count(); ++i) {
    auto* n = dynamic_cast<CPDFNumber*>(differences->GetObj(&doc, i));
    if (n && n->GetInt() == 128) bullet = std::string(NameText(differences->GetObj(&doc, i + 1))) == "bullet";
  }
  EXPECT_TRUE(bullet);
  // Both paths resolve to the same object pointer, so the font's encoding is the shared
  // PDFDocEncoding entry of DR rather than a separate copy.
  EXPECT_EQ(At(&doc, &form, "DR/Encoding/PDFDocEncoding"), At(&doc, &form, "DR/Font/Helv/Encoding"));
}

// Chains and trees whose links come back: each walk ends with a failure.
// Objects are written with placeholders #1, #2... for the reserved numbers.
struct LoopCase {
  const char* what;
  // Must throw StructFailure on the case's objects for the case to pass.
  MakeFn make;
  std::vector<std::string> objects;  // object #1 is handed to the maker
};

// Replaces each "#n" with "<number> 0 R" for refs[n-1]. Marks are handled from the highest down so
// a short mark never eats the prefix of a longer one. For example, with twelve refs, doing "#1"
// first would turn "#12" into "<number of #1> 0 R2". With no refs the text comes back unchanged.
std::string Fill(std::string text, const std::vector<CPDFObjRef>& refs) {
  for (size_t i = refs.size(); i-- > 0;) {
    std::string mark = "#" + std::to_string(i + 1);
    std::string ref = std::to_string(refs[i].GetObjNum()) + " 0 R";
    // Every occurrence of the mark is replaced, since an object may name the same reference twice.
    for (size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), ref);
  }
  return text;
}

TEST(InteractiveStructures, WalksEndOnLoopsWithAFailure) {
  // Some cases fail without a ring through the first object. The bead case loops #3 → #4 → #3 and
  // never returns to the first bead. A name tree kid listed twice repeats one node, and a leaf
  // naming object 999 cannot be resolved in this document.
  const LoopCase cases[] = {
      {"action Next back to the first", ActionEntry, {"<< /S /NOP /Next #2 >>", "<< /S /NOP /Next #1 >>"}},
      {"action Next array back to itself", ActionEntry, {"<< /S /NOP /Next [<< /S /NOP >> #1] >>"}},
      {"outline siblings in a ring",
       As<CPDFOutlines>,
       {"<< /First #2 >>", "<< /Title (a) /Parent #1 /Next #3 >>", "<< /Title (b) /Parent #1 /Next #2 >>"}},
      {"outline item next to itself", As<CPDFOutlines>, {"<< /First #2 >>", "<< /Title (a) /Parent #1 /Next #2 >>"}},
      {"outline child back to its parent",
       As<CPDFOutlines>,
       {"<< /First #2 >>", "<< /Title (a) /Parent #1 /First #3 >>", "<< /Title (b) /Parent #2 /Next #2 >>"}},
      {"bead ring that never returns to the first",
       As<CPDFThread>,
       {"<< /F #2 >>", "<< /V #1 /N #3 /P #1 /R [0 0 1 1] >>", "<< /V #1 /N #4 /P #1 /R [0 0 1 1] >>",
        "<< /V #1 /N #3 /P #1 /R [0 0 1 1] >>"}},
      {"bead without N", As<CPDFThread>, {"<< /F << /V 1 0 R /P 1 0 R /R [0 0 1 1] >> >>"}},
      {"name tree kid back to the root", As<CPDFNameDict>, {"<< /Dests #2 >>", "<< /Kids [#3] >>", "<< /Kids [#2] >>"}},
      {"name tree kid listed twice", As<CPDFNameDict>,
       {"<< /Dests << /Kids [#2 #2] >> >>", "<< /Names [(a) [1 0 R /Fit]] >>"}},
      {"number tree kid back to itself",
       PageLabelsEntry,
       {"<< /Kids [#1] >>"}},
      {"name tree leaf that cannot be resolved", As<CPDFNameDict>, {"<< /Dests << /Names [(a) 999 0 R] >> >>"}},
      {"FDF field kid back to its parent", As<CFDFField>, {"<< /T (a) /Kids [#2] >>", "<< /T (b) /Kids [#1] >>"}},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeDoc doc;
    std::vector<CPDFObjRef> refs;
    // All numbers are reserved before any text is filled, so an object can refer to one that is
    // put in after it.
    for (size_t i = 0; i < c.objects.size(); ++i) refs.push_back(doc.Reserve());
    for (size_t i = 0; i < c.objects.size(); ++i) doc.Put(refs[i], ParseDoc(Fill(c.objects[i], refs), &doc).release());
    // Object #1 is the value handed to the maker, and every other object is reached only through
    // its links.
    EXPECT_TRUE(MakerFails(doc, c.make, doc.Get(refs[0])));
  }
}

TEST(InteractiveStructures, WalksThatEndWell) {
  FakeDoc doc;
  std::vector<CPDFObjRef> refs;
  for (int i = 0; i < 5; ++i) refs.push_back(doc.Reserve());
  // The beads run #2 → #3 → #4 and back to #2, the first bead, which closes the ring without a
  // failure.
  const char* objects[] = {
      "<< /F #2 /I << /Title (t) >> >>", "<< /V #1 /N #3 /P #1 /R [0 0 1 1] >>", "<< /V #1 /N #4 /P #1 /R [0 0 1 1] >>",
      "<< /V #1 /N #2 /P #1 /R [0 0 1 1] >>", "<< >>"};
  for (int i = 0; i < 5; ++i) doc.Put(refs[i], ParseDoc(Fill(objects[i], refs), &doc).release());
  // The unique_ptr takes ownership of the thread that the maker returns.
  std::unique_ptr<CPDFObject> thread(MakeAs<CPDFThread>(&doc, doc.Get(refs[0])));
  ASSERT_TRUE(Is<CPDFThread>(thread.get()));
  // Realizing registers each typed bead under its proposed number, and FakeDoc's RegistObj
  // replaces the object there, so the table itself now holds CPDFBead objects.
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(Is<CPDFBead>(doc.Get(refs[i]))) << i;
  EXPECT_TRUE(Is<CPDFInfoDict>(At(&doc, thread.get(), "I")));

  // A long outline: the siblings are walked, not nested.
  FakeDoc outline;
  // The length of the sibling chain; the root's /Count below states the same number.
  const int kItems = 5000;
  std::vector<CPDFObjRef> items;
  CPDFObjRef root = outline.Reserve();
  for (int i = 0; i < kItems; ++i) items.push_back(outline.Reserve());
  for (int i = 0; i < kItems; ++i) {
    std::string text = "<< /Title (x) /Parent " + std::to_string(root.GetObjNum()) + " 0 R";
    // The last item gets no /Next, which is where the chain ends.
    if (i + 1 < kItems) text += " /Next " + std::to_string(items[i + 1].GetObjNum()) + " 0 R";
    outline.Put(items[i], ParseDoc(text + " >>", &outline).release());
  }
  outline.Put(root, ParseDoc("<< /First " + std::to_string(items[0].GetObjNum()) + " 0 R /Count 5000 >>", &outline).release());
  std::unique_ptr<CPDFObject> outlines(MakeAs<CPDFOutlines>(&outline, outline.Get(root)));
  ASSERT_TRUE(Is<CPDFOutlines>(outlines.get()));
  // The last item is reached only after following 4999 /Next links, and it must still have been
  // realized along with its Title.
  EXPECT_TRUE(Is<CPDFOutlineItem>(outline.Get(items[kItems - 1])));
  EXPECT_TRUE(Is<CPDFText>(At(&outline, outline.Get(items[kItems - 1]), "Title")));
}

TEST(InteractiveStructures, CopiesLeaveOutForeignEntries) {
  FakeDoc doc;
  // /D and /B refer into the source document, while /F is a plain file specification.
  auto value = ParseDoc("<< /S /Thread /D 1 /B 2 0 R /F (a) >>", &doc);
  CPDFThreadAct action;
  ASSERT_TRUE(action.Realize(&doc, value.get()));
  // The source and target documents are the same here, yet D and B are still dropped from the
  // copy.
  std::unique_ptr<CPDFObject> copy(action.Duplicate(&doc, &doc));
  ASSERT_TRUE(Is<CPDFThreadAct>(copy.get()));
  auto* dict = static_cast<CPDFDict*>(copy.get());
  EXPECT_FALSE(dict->HasKey("D"));
  EXPECT_FALSE(dict->HasKey("B"));
  EXPECT_TRUE(dict->HasKey("F"));
  // The outline keeps the plain copy.
  CPDFOutlines outlines;
  auto read = ParseDoc("<< /Count 0 >>", &doc);
  ASSERT_TRUE(outlines.Realize(&doc, read.get()));
  std::unique_ptr<CPDFObject> plain(outlines.Duplicate(&doc, &doc));
  // The exact type check means the outline's duplicate is a plain dictionary, not a CPDFOutlines.
  EXPECT_TRUE(Is<CPDFDict>(plain.get()));
}

}  // namespace
}  // namespace koyo::test
