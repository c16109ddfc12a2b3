// Saving documents: incremental updates appended to the opened file, complete
// new files, the opened file replaced through a temporary file, repeated
// saves, and objects written out early. The written bytes are read back with
// a strict reader of our own, with qpdf and by reopening.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "koyo/document/CPDFDoc.h"
#include "koyo/object/CPDFArray.h"
#include "koyo/object/CPDFDict.h"
#include "koyo/object/CPDFInt.h"
#include "koyo/object/CPDFNumber.h"
#include "koyo/object/CPDFStream.h"
#include "koyo/object/CPDFString.h"
#include "koyo/object/ObjectWriter.h"
#include "koyo/object/StrSave.h"
#include "tests/document/SaveFixture.h"

namespace koyo {
namespace {

using test::Describe;
using test::LastStartXRef;
using test::ObjectAt;
using test::PrevOf;
using test::ReadAll;
using test::ReadSection;
using test::SampleDocument;
using test::ScratchDir;

// The object's text as the writer produces it; "<missing>" for null.
std::string TextOf(const CPDFObject* obj) {
  // Serializes into a StrSave buffer that is opened first, then copies exactly Length bytes from
  // Data, so the result never depends on a terminating null. Comparisons built on it therefore
  // check the writer's layout, e.g. a dictionary comes out as "<<\r\n/T (name)\r\n>>".
  if (!obj) return "<missing>";
  StrSave out;
  out.Open();
  WriteObject(out, obj, nullptr);
  return std::string(out.Data(), static_cast<size_t>(out.Length()));
}

// Looks up object num with generation 0 and returns it only when it is a dictionary; a missing
// object and an object of another type both give nullptr, so callers that dereference the result
// straight away rely on the object being a dictionary.
CPDFDict* Dict(CPDFDoc& doc, int num) { return dynamic_cast<CPDFDict*>(doc.GetObj(CPDFObjRef(num, 0))); }

// Collects the names in dir that begin with "lp"; rfind with position 0 can only match at the
// start, so it works as a prefix test. Used to find the temporary file a complete save leaves
// beside the opened file until Flush.
std::vector<std::string> LpFiles(const std::string& dir) {
  std::vector<std::string> found;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    if (name.rfind("lp", 0) == 0) found.push_back(name);
  }
  return found;
}

// Keeps everything before the last '/', e.g. "/tmp/x/doc.pdf" gives "/tmp/x"; a path without '/'
// makes rfind return npos and substr returns the whole path.
std::string DirOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

// Marks page 3 as rotated: one changed object.
void RotatePage(CPDFDoc& doc) {
  // ASSERT macros inside a void helper return from the helper only, so a failure here is recorded
  // but the calling test goes on. UpdateObj is what marks object 3 as changed so that an
  // incremental save writes it out.
  CPDFDict* page = Dict(doc, 3);
  ASSERT_NE(page, nullptr) << Describe(doc.GetError());
  page->Insert("Rotate", new CPDFInt(90));
  ASSERT_TRUE(doc.UpdateObj(CPDFObjRef(3, 0))) << Describe(doc.GetError());
}

// Save over the opened path with incremental requested, then Flush; the inner block destroys the
// document before the bytes are read back, so nothing is still pending when the file is inspected.
TEST(SaveIncremental, AppendsTheChangedObjectAndInfoWithObjectZeroFirst) {
  ScratchDir dir;
  const std::string original = SampleDocument();
  std::string path = dir.Write("a.pdf", original);
  {
    CPDFDoc doc;
    ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
    RotatePage(doc);
    ASSERT_TRUE(doc.Save(path.c_str(), true, false)) << Describe(doc.GetError());
    EXPECT_TRUE(doc.IsIncremental());
    ASSERT_TRUE(doc.Flush()) << Describe(doc.GetError());
    EXPECT_STREQ(doc.GetFileName(), path.c_str());
  }
  const std::string saved = ReadAll(path);
  ASSERT_GT(saved.size(), original.size());
  // Everything before the original length must be byte for byte the opened file; the update is
  // only the tail.
  EXPECT_EQ(saved.compare(0, original.size(), original), 0) << "the original bytes must stay a prefix";
  const std::string update = saved.substr(original.size());
  // The update begins with the changed page directly, and the Info dictionary (object 4) follows
  // right after its endobj, with CRLF line ends throughout.
  EXPECT_EQ(update.rfind("3 0 obj\r\n", 0), 0u) << update;
  EXPECT_NE(update.find("\r\nendobj\r\n4 0 obj\r\n"), std::string::npos) << update;
  EXPECT_EQ(update.find("5 0 obj"), std::string::npos) << "only changed objects are appended";

  // The final startxref has to point into the appended tail, not back into the original table.
  const int64_t xref = LastStartXRef(saved);
  ASSERT_GE(xref, static_cast<int64_t>(original.size()));
  auto section = ReadSection(saved, xref);
  ASSERT_TRUE(section.ok) << section.error;
  ASSERT_FALSE(section.subsections.empty());
  // Entry 0 heads the free list: generation 65535, type 'f', and its offset field names object 6,
  // the first free object.
  EXPECT_EQ(section.subsections.front().first, 0);
  EXPECT_EQ(section.entries[0].generation, 65535);
  EXPECT_EQ(section.entries[0].type, 'f');
  EXPECT_EQ(section.entries[0].offset, 6) << "the free-list head";
  for (int num : {3, 4}) {
    SCOPED_TRACE(num);
    ASSERT_EQ(section.entries.count(num), 1u);
    EXPECT_EQ(section.entries[num].type, 'n');
    EXPECT_TRUE(ObjectAt(saved, section.entries[num].offset, num, 0));
  }
  // Only the changed page and Info are listed in the new table; untouched objects such as 1 and 5
  // are left to the earlier section.
  EXPECT_EQ(section.entries.count(1), 0u);
  EXPECT_EQ(section.entries.count(5), 0u);
  // Prev in the new trailer must lead back to the original table, so readers can walk both
  // sections.
  EXPECT_EQ(PrevOf(section.trailer), LastStartXRef(original));
  // The file ends with the 7 bytes "%%EOF\r\n".
  EXPECT_EQ(saved.substr(saved.size() - 7), "%%EOF\r\n");

  // Reopening shows the new Rotate value, and that the Info dictionary was rewritten with Producer
  // "(libkoyo)".
  CPDFDoc again;
  ASSERT_TRUE(again.Open(nullptr, path.c_str(), nullptr)) << Describe(again.GetError());
  EXPECT_EQ(TextOf(Dict(again, 3)->GetValue(&again, "Rotate")), "90");
  EXPECT_EQ(TextOf(Dict(again, 4)->GetValue(&again, "Producer")), "(libkoyo)");

  KOYO_EXPECT_QPDF_ACCEPTS(path);
}

// Even with no object changed, an incremental save still appends an update that holds Info and
// repeats the free entries.
TEST(SaveIncremental, UnchangedDocumentStillAppendsInfoAndTheFreeEntries) {
  ScratchDir dir;
  const std::string original = SampleDocument();
  std::string path = dir.Write("a.pdf", original);
  {
    CPDFDoc doc;
    ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
    ASSERT_TRUE(doc.Save(path.c_str(), true, false)) << Describe(doc.GetError());
    ASSERT_TRUE(doc.Flush()) << Describe(doc.GetError());
  }
  const std::string saved = ReadAll(path);
  EXPECT_EQ(saved.compare(0, original.size(), original), 0);
  EXPECT_EQ(saved.substr(original.size()).rfind("4 0 obj\r\n", 0), 0u);
  auto section = ReadSection(saved, LastStartXRef(saved));
  ASSERT_TRUE(section.ok) << section.error;
  // Object 0 with the free-list head, Info, and the free entry copied from
  // the section before: three runs.
  ASSERT_EQ(section.subsections.size(), 3u);
  // Each pair is (first object number, count): (0,1) is the free-list head, (4,1) is Info, (6,1)
  // is the free object.
  EXPECT_EQ(section.subsections[0], std::make_pair(0, 1));
  EXPECT_EQ(section.subsections[1], std::make_pair(4, 1));
  EXPECT_EQ(section.subsections[2], std::make_pair(6, 1));
  EXPECT_EQ(section.entries[0].offset, 6);
  EXPECT_EQ(section.entries[4].type, 'n');
  EXPECT_TRUE(ObjectAt(saved, section.entries[4].offset, 4, 0));
  // The free entry for object 6 is carried over with generation 1 and a next-free value of 0,
  // which ends the list.
  EXPECT_EQ(section.entries[6].type, 'f');
  EXPECT_EQ(section.entries[6].generation, 1);
  EXPECT_EQ(section.entries[6].offset, 0);
  // Prev links to the original startxref, as in a changed-object update.
  EXPECT_EQ(PrevOf(section.trailer), LastStartXRef(original));
  KOYO_EXPECT_QPDF_ACCEPTS(path);
}


// A file of two sections: the second replaces the page and adds object 7.
std::string TwoSectionDocument() {
  // The first section holds objects 1 to 5 and frees object 6; the second section rewrites page 3
  // with Rotate 180 and a reference to the new object 7.
  test::PdfBuilder pdf;
  pdf.Object(1, 0, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, 0, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, 0, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R >>");
  pdf.Object(4, 0, "<< /Producer (Other) >>");
  pdf.Object(5, 0, "<< /Length 15 >>\nstream\n0 0 m 10 10 l S\nendstream");
  pdf.Free(6, 1, 0);
  pdf.Section("/Root 1 0 R /Info 4 0 R", 7, 6);
  pdf.Object(3, 0, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R /Rotate 180 /Extra 7 0 R >>");
  pdf.Object(7, 0, "(added)");
  pdf.Section("/Root 1 0 R /Info 4 0 R", 8);
  return pdf.Text();
}

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  // The next search starts one byte past the last match, so overlapping matches count; e.g. "aa"
  // in "aaaa" is found at 0, 1 and 2, giving 3.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Saving to a path other than the opened file merges every section into one, even when an
// incremental save is asked for.
TEST(SaveComplete, AnotherPathGetsOneMergedSectionWithoutPrev) {
  ScratchDir dir;
  const std::string original = TwoSectionDocument();
  std::string source = dir.Write("source.pdf", original);
  std::string target = dir.Path("target.pdf");
  {
    CPDFDoc doc;
    ASSERT_TRUE(doc.Open(nullptr, source.c_str(), nullptr)) << Describe(doc.GetError());
    ASSERT_NE(Dict(doc, 2), nullptr);  // loaded in the oldest section's body
    // Incremental is asked for, but another path can only get a complete file.
    ASSERT_TRUE(doc.Save(target.c_str(), true, false)) << Describe(doc.GetError());
    EXPECT_FALSE(doc.IsIncremental());
    ASSERT_TRUE(doc.Flush()) << Describe(doc.GetError());
    EXPECT_STREQ(doc.GetFileName(), target.c_str());
    // The document now reads the new file and can be changed again.
    EXPECT_EQ(TextOf(Dict(doc, 3)->GetValue(&doc, "Rotate")), "180");
  }
  // The source file must not be touched when the target is another path.
  EXPECT_EQ(ReadAll(source), original);
  const std::string saved = ReadAll(target);
  // The output starts with the version header and then a comment line of four high bytes, each
  // line ending in CRLF.
  EXPECT_EQ(saved.rfind("%PDF-1.3\r\n%\xE2\xE3\xCF\xD3\r\n", 0), 0u);
  // Only one xref keyword and one trailer may appear, so the two source sections really became
  // one.
  EXPECT_EQ(Occurrences(saved, "\nxref\r\n"), 1u);
  EXPECT_EQ(Occurrences(saved, "trailer\r\n"), 1u);
  EXPECT_EQ(saved.find("/Prev"), std::string::npos);
  auto section = ReadSection(saved, LastStartXRef(saved));
  ASSERT_TRUE(section.ok) << section.error;
  ASSERT_EQ(section.subsections.size(), 1u);
  // A single run 0..7 with a count of 8 covers every object number, including the free object 6.
  EXPECT_EQ(section.subsections[0], std::make_pair(0, 8));
  for (int num : {1, 2, 3, 4, 5, 7}) {
    SCOPED_TRACE(num);
    EXPECT_EQ(section.entries[num].type, 'n');
    EXPECT_TRUE(ObjectAt(saved, section.entries[num].offset, num, 0));
  }
  EXPECT_EQ(section.entries[6].type, 'f');
  // The older page 3 from the first section is dropped; only the newest version is written.
  EXPECT_EQ(Occurrences(saved, "3 0 obj"), 1u) << "only the newest version of the page";

  CPDFDoc before;
  CPDFDoc after;
  ASSERT_TRUE(before.Open(nullptr, source.c_str(), nullptr)) << Describe(before.GetError());
  ASSERT_TRUE(after.Open(nullptr, target.c_str(), nullptr)) << Describe(after.GetError());
  // Reopening the merged file yields two trailers, as the message states.
  EXPECT_EQ(after.GetTrailers().size(), 2u) << "one section read, one update section";
  // Object 4 is left out of the comparison because the save rewrites its Producer; every other
  // object must have the same serialized text in both files.
  for (int num : {1, 2, 3, 5, 7}) {
    SCOPED_TRACE(num);
    EXPECT_EQ(TextOf(after.GetObj(CPDFObjRef(num, 0))), TextOf(before.GetObj(CPDFObjRef(num, 0))));
  }
  EXPECT_EQ(TextOf(Dict(after, 4)->GetValue(&after, "Producer")), "(libkoyo)");
  KOYO_EXPECT_QPDF_ACCEPTS(target);
}

// A file whose last line has no line end: the update starts on a line of its
// own, so that the file's last token and the first object stay apart.
TEST(SaveIncremental, UpdateStartsOnANewLineAfterAFileWithoutALastLineEnd) {
  const std::string original = SampleDocument();
  // Removing the final '\n' then gives a last line with no line end; the second variant appends a
  // comment with no line end instead.
  ASSERT_EQ(original.back(), '\n');
  for (const std::string& cut : {original.substr(0, original.size() - 1), original + "%comment"}) {
    ScratchDir dir;
    const std::string path = dir.Write("no-line-end.pdf", cut);
    {
      CPDFDoc doc;
      ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
      ASSERT_TRUE(doc.Save(path.c_str(), true, false) && doc.Flush()) << Describe(doc.GetError());
    }
    const std::string saved = ReadAll(path);
    ASSERT_EQ(saved.compare(0, cut.size(), cut), 0);
    // The two bytes immediately after the old content must be CRLF, so the first object number
    // cannot join the file's last token or the comment.
    EXPECT_EQ(saved.compare(cut.size(), 2, "\r\n"), 0) << saved.substr(cut.size(), 20);
    CPDFDoc again;
    ASSERT_TRUE(again.Open(nullptr, path.c_str(), nullptr)) << Describe(again.GetError());
    // Reading the page count again checks that the update is usable after reopening.
    EXPECT_EQ(again.GetPageCount(), 1) << Describe(again.GetError());
    KOYO_EXPECT_QPDF_ACCEPTS(path);
  }
}

// An FDF file is always saved whole: every object of every section goes into
// the one section written, not only those changed since it was opened.
TEST(SaveComplete, FdfFileKeepsEveryObjectOfEverySection) {
  // The FDF text is built by hand: each offset is recorded before its object is appended, so the
  // xref entries can point at it.
  std::string text = "%FDF-1.2\n";
  const int64_t first = static_cast<int64_t>(text.size());
  text += "1 0 obj\n<< /FDF << /Fields [2 0 R] >> >>\nendobj\n";
  const int64_t second = static_cast<int64_t>(text.size());
  text += "2 0 obj\n<< /T (name) /V (old) >>\nendobj\n";
  const int64_t table = static_cast<int64_t>(text.size());
  text += "xref\n0 3\n0000000000 65535 f\r\n" + test::PdfBuilder::Field(first, 10) + " 00000 n\r\n" +
          test::PdfBuilder::Field(second, 10) + " 00000 n\r\n";
  // The first trailer has Size 3 for objects 0..2, and startxref gives the table offset recorded
  // just before it.
  text += "trailer\n<< /Root 1 0 R /Size 3 >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
  // An update that changes the field's value.
  const int64_t changed = static_cast<int64_t>(text.size());
  // The update redefines object 2 with value "new"; its table has one run for entry 0 and one for
  // object 2, and Prev points to the first table.
  text += "2 0 obj\n<< /T (name) /V (new) >>\nendobj\n";
  const int64_t update = static_cast<int64_t>(text.size());
  text += "xref\n0 1\n0000000000 65535 f\r\n2 1\n" + test::PdfBuilder::Field(changed, 10) + " 00000 n\r\n";
  text += "trailer\n<< /Root 1 0 R /Size 3 /Prev " + std::to_string(table) + " >>\nstartxref\n" +
          std::to_string(update) + "\n%%EOF\n";
  // Both a different target and the opened file itself are tried, since either could be assumed to
  // allow an append.
  for (const bool sameFile : {false, true}) {
    SCOPED_TRACE(sameFile ? "over the opened file" : "to another path");
    ScratchDir dir;
    const std::string source = dir.Write("form.fdf", text);
    const std::string target = sameFile ? source : dir.Path("saved.fdf");
    {
      CPDFDoc doc;
      ASSERT_TRUE(doc.Open(nullptr, source.c_str(), nullptr)) << Describe(doc.GetError());
      // Asked for an update, an FDF file is still written whole.
      ASSERT_TRUE(doc.Save(target.c_str(), true, false) && doc.Flush()) << Describe(doc.GetError());
    }
    const std::string saved = ReadAll(target);
    EXPECT_EQ(saved.rfind("%FDF-1.2\r\n", 0), 0u);
    // No Prev means a single section was written, even though an update was requested.
    EXPECT_EQ(saved.find("/Prev"), std::string::npos) << saved;
    CPDFDoc again;
    ASSERT_TRUE(again.Open(nullptr, target.c_str(), nullptr)) << Describe(again.GetError());
    EXPECT_TRUE(again.IsFDF());
    // The expected text follows the writer's layout: each dictionary entry on its own line, CRLF
    // line ends, nested dictionaries indented by nothing.
    EXPECT_EQ(TextOf(again.GetObj(CPDFObjRef(1, 0))), "<<\r\n/FDF <<\r\n/Fields [2 0 R]\r\n>>\r\n>>");
    // "(new)" shows that the object from the newest section was kept.
    EXPECT_EQ(TextOf(again.GetObj(CPDFObjRef(2, 0))), "<<\r\n/T (name)\r\n/V (new)\r\n>>");
  }
}

// A complete save over the opened file writes a temporary file in the same directory and replaces
// the opened file with it only in Flush.
TEST(SaveComplete, OpenedFileIsReplacedThroughATemporaryFileBesideIt) {
  ScratchDir dir;
  const std::string original = TwoSectionDocument();
  std::string path = dir.Write("doc.pdf", original);
  // A distinctive mode is set so the replacement can later be checked to keep it.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  // The working directory is recorded to confirm that neither Save nor Flush leaves the process in
  // another directory.
  char cwd[PATH_MAX];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  const std::string expectedData = "0 0 m 10 10 l S\n";

  CPDFDoc doc;
  ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
  // Loaded but its bytes left in the file: they move with the rewrite.
  auto* stream = dynamic_cast<CPDFStream*>(doc.GetObj(CPDFObjRef(5, 0)));
  ASSERT_NE(stream, nullptr);
  ASSERT_TRUE(stream->InFile());

  ASSERT_TRUE(doc.Save(path.c_str(), false, false)) << Describe(doc.GetError());
  // After Save exactly one "lp" file exists, and the output path lies in the same directory as the
  // document.
  auto temps = LpFiles(dir.Path(""));
  ASSERT_EQ(temps.size(), 1u);
  EXPECT_EQ(DirOf(doc.GetOutputPath()), DirOf(path));
  EXPECT_EQ(ReadAll(path), original) << "nothing replaced before Flush";
  char now[PATH_MAX];
  ASSERT_NE(::getcwd(now, sizeof now), nullptr);
  EXPECT_STREQ(now, cwd);

  ASSERT_TRUE(doc.Flush()) << Describe(doc.GetError());
  ASSERT_NE(::getcwd(now, sizeof now), nullptr);
  EXPECT_STREQ(now, cwd);
  // Flush removes the temporary file by moving it over the opened path, leaving no "lp" file
  // behind.
  EXPECT_TRUE(LpFiles(dir.Path("")).empty());
  EXPECT_STREQ(doc.GetFileName(), path.c_str());
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The replacement keeps the 0640 permission bits set on the original.
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  const std::string saved = ReadAll(path);
  EXPECT_EQ(saved.rfind("%PDF-1.3\r\n", 0), 0u);
  EXPECT_EQ(Occurrences(saved, "\nxref\r\n"), 1u);
  EXPECT_EQ(saved.find("/Prev"), std::string::npos);
  // The stream's size and bytes are still correct after the file under it was replaced.
  ASSERT_EQ(stream->GetSize(), static_cast<int64_t>(expectedData.size()));
  EXPECT_EQ(std::string(stream->GetData(), expectedData.size()), expectedData);

  // The document goes on with the new file: a further update appends to it.
  RotatePage(doc);
  // A further incremental save appends to the rewritten file, and its Prev points to that file's
  // single table.
  ASSERT_TRUE(doc.Save(path.c_str(), true, false)) << Describe(doc.GetError());
  ASSERT_TRUE(doc.Flush()) << Describe(doc.GetError());
  const std::string updated = ReadAll(path);
  EXPECT_EQ(updated.compare(0, saved.size(), saved), 0);
  EXPECT_EQ(PrevOf(ReadSection(updated, LastStartXRef(updated)).trailer), LastStartXRef(saved));
  KOYO_EXPECT_QPDF_ACCEPTS(path);
}

// A path that names the opened file in another way ("/./") must be recognised as the same file,
// for complete and incremental saves alike.
TEST(SaveComplete, OpenedFileUnderAnotherSpellingIsTreatedAsTheOpenedFile) {
  ScratchDir dir;
  const std::string original = SampleDocument();
  std::string path = dir.Write("doc.pdf", original);
  const std::string spelled = DirOf(path) + "/./doc.pdf";
  for (bool incremental : {false, true}) {
    SCOPED_TRACE(incremental);
    CPDFDoc doc;
    ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
    RotatePage(doc);
    const std::string before = ReadAll(path);
    ASSERT_TRUE(doc.Save(spelled.c_str(), incremental, false)) << Describe(doc.GetError());
    // Because the target counts as the opened file, the incremental request is honoured rather
    // than turned into a complete save.
    EXPECT_EQ(doc.IsIncremental(), incremental);
    // Before Flush the file being read must keep its bytes, whichever mode is used.
    EXPECT_EQ(ReadAll(path), before) << "the file being read was changed by Save";
    ASSERT_TRUE(doc.Flush()) << Describe(doc.GetError());
    CPDFDoc again;
    ASSERT_TRUE(again.Open(nullptr, path.c_str(), nullptr)) << Describe(again.GetError());
    EXPECT_EQ(TextOf(Dict(again, 3)->GetValue(&again, "Rotate")), "90");
  }
  KOYO_EXPECT_QPDF_ACCEPTS(path);
}

// A document read from one file while another copies it: the update is
// prepared before the copy is made, appended to the copy once it is complete,
// and the document reads from the copy afterwards. The file it was opened
// from keeps every byte. An update larger than the writer's buffer still
// waits for the copy.
TEST(SaveIncremental, PendingCopyGetsTheUpdateOnceComplete) {
  // A pad of 50000 bytes makes the update larger than the writer's buffer, so the wait cannot rely
  // on everything fitting in one buffered write.
  for (size_t pad : {size_t{0}, size_t{50000}}) {
    SCOPED_TRACE(pad);
    ScratchDir dir;
    const std::string original = SampleDocument();
    const std::string source = dir.Write("a.pdf", original);
    const std::string copy = dir.Path("copy.pdf");
    // Counts calls to the ready callback, which stands for the outside copy finishing.
    int waits = 0;
    {
      CPDFDoc doc;
      ASSERT_TRUE(doc.Open(nullptr, source.c_str(), nullptr)) << Describe(doc.GetError());
      // The callback first confirms the copy is still empty, then writes the original bytes as the
      // completed copy and reports success.
      ASSERT_TRUE(doc.SetPendingCopy(copy.c_str(), [&] {
        ++waits;
        EXPECT_EQ(std::filesystem::file_size(copy), 0u) << "the update was written before the copy was complete";
        dir.Write("copy.pdf", original);
        return true;
      })) << Describe(doc.GetError());
      RotatePage(doc);
      if (pad) Dict(doc, 3)->Insert("Pad", new CPDFString(std::string(pad, 'p').c_str()));
      ASSERT_TRUE(doc.Save(copy.c_str(), true, false)) << Describe(doc.GetError());
      EXPECT_TRUE(doc.IsIncremental());
      // Save prepares the update without calling ready; only Flush waits for the copy, exactly
      // once.
      EXPECT_EQ(waits, 0);
      ASSERT_TRUE(doc.Flush()) << Describe(doc.GetError());
      EXPECT_EQ(waits, 1);
      // After Flush the document reads from the copy.
      EXPECT_STREQ(doc.GetFileName(), copy.c_str());
      EXPECT_EQ(TextOf(Dict(doc, 3)->GetValue(&doc, "Rotate")), "90");
    }
    // The file the document was opened from keeps every byte.
    EXPECT_EQ(ReadAll(source), original);
    const std::string saved = ReadAll(copy);
    ASSERT_GT(saved.size(), original.size());
    EXPECT_EQ(saved.compare(0, original.size(), original), 0);
    const int64_t xref = LastStartXRef(saved);
    auto section = ReadSection(saved, xref);
    ASSERT_TRUE(section.ok) << section.error;
    ASSERT_EQ(section.entries.count(3), 1u);
    EXPECT_TRUE(ObjectAt(saved, section.entries[3].offset, 3, 0)) << "offsets count from the copy's length";
    CPDFDoc again;
    ASSERT_TRUE(again.Open(nullptr, copy.c_str(), nullptr)) << Describe(again.GetError());
    EXPECT_EQ(TextOf(Dict(again, 3)->GetValue(&again, "Rotate")), "90");
    // A size beyond the original plus the pad shows the padded page went into the update.
    EXPECT_GT(saved.size(), original.size() + pad);
    KOYO_EXPECT_QPDF_ACCEPTS(copy);
  }
}

// A copy that fails, or ends up another length, takes no update; the
// document's own file is never touched.
TEST(SaveIncremental, PendingCopyThatFailsOrDiffersTakesNoUpdate) {
  // Each case says what the copy holds when ready returns, what ready returns, and the error text
  // Flush must report.
  const std::string original = SampleDocument();
  struct Case {
    const char* name;
    std::string made;  // what the copy holds when ready returns
    bool ready;
    const char* factor;
  } cases[] = {
      {"copy failed", original, false, "No space left on device"},
      {"copy too short", original.substr(0, original.size() - 1), true, "Input/output error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string source = dir.Write("a.pdf", original);
    const std::string copy = dir.Path("copy.pdf");
    CPDFDoc doc;
    ASSERT_TRUE(doc.Open(nullptr, source.c_str(), nullptr)) << Describe(doc.GetError());
    // The output is kept on close so that the copy's contents can be compared afterwards.
    doc.SetKeepOutputOnClose(true);
    ASSERT_TRUE(doc.SetPendingCopy(copy.c_str(), [&] {
      dir.Write("copy.pdf", c.made);
      errno = ENOSPC;
      return c.ready;
    }));
    RotatePage(doc);
    ASSERT_TRUE(doc.Save(copy.c_str(), true, false)) << Describe(doc.GetError());
    EXPECT_FALSE(doc.Flush());
    // The failure is reported from Serialize, even though it surfaces through Flush.
    EXPECT_EQ(doc.GetError().Method, "Serialize");
    EXPECT_EQ(doc.GetError().Factor, c.factor);
    EXPECT_EQ(ReadAll(source), original);
    EXPECT_EQ(ReadAll(copy), c.made) << "a kept output is left as the copy made it";
  }
}

// SetPendingCopy is refused with a distinct message in three states: no document open, an empty
// path, and after Save.
TEST(SaveIncremental, PendingCopyIsRefusedOnceASaveIsPrepared) {
  ScratchDir dir;
  const std::string source = dir.Write("a.pdf", SampleDocument());
  CPDFDoc doc;
  EXPECT_FALSE(doc.SetPendingCopy(dir.Path("copy.pdf").c_str(), nullptr));
  EXPECT_EQ(doc.GetError().Factor, "No document is open.");
  ASSERT_TRUE(doc.Open(nullptr, source.c_str(), nullptr)) << Describe(doc.GetError());
  EXPECT_FALSE(doc.SetPendingCopy("", nullptr));
  EXPECT_EQ(doc.GetError().Factor, "No output path.");
  ASSERT_TRUE(doc.Save(source.c_str(), true, false)) << Describe(doc.GetError());
  EXPECT_FALSE(doc.SetPendingCopy(dir.Path("copy.pdf").c_str(), nullptr));
  EXPECT_EQ(doc.GetError().Factor, "CPDFDoc::Save() has already been called.");
}

// The document's own file as the pending target: nothing reaches it before
// Flush, and then only once ready agrees. A save given up (ready refusing, or
// the disk filling up part way through the update) leaves the file as it
// was, even though the document was not asked to keep its output.
TEST(SaveIncremental, PendingAppendToTheOwnFileWaitsAndIsTakenBackWhole) {
  // Each case gives ready's answer, how many bytes the file may grow (0 means no limit), and
  // whether the update should end up in the file.
  const std::string original = SampleDocument();
  struct Case {
    const char* name;
    bool ready;
    rlim_t room;  // bytes the file may grow by; 0: no limit
    bool appended;
  } cases[] = {
      {"ready", true, 0, true},
      {"ready refuses", false, 0, false},
      {"disk fills up part way", true, 40, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string path = dir.Write("a.pdf", original);
    struct stat before;
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    // The work runs in a child process whose result is the returned status: 9 to 14 mark a failed
    // setup step, 0 and 1 report Flush. The file-size limit is set only inside the child, so it
    // does not constrain the test process.
    const int status = test::RunInChild([&] {
      if (c.room && !test::LimitFileSize(original.size() + c.room)) return 9;
      CPDFDoc doc;
      if (!doc.Open(nullptr, path.c_str(), nullptr)) return 10;
      doc.SetKeepOutputOnClose(false);
      bool unchangedWhenAsked = false;
      if (!doc.SetPendingCopy(path.c_str(), [&] {
            // Records whether the file was still the original when ready was asked; EBUSY becomes
            // the error when ready refuses.
            unchangedWhenAsked = ReadAll(path) == original;
            errno = EBUSY;
            return c.ready;
          })) {
        return 11;
      }
      RotatePage(doc);
      // A page large enough for the update to need several writes.
      Dict(doc, 3)->Insert("Pad", new CPDFString(std::string(5000, 'p').c_str()));
      if (!doc.Save(path.c_str(), true, false)) return 12;
      // Save alone must leave the own file untouched.
      if (ReadAll(path) != original) return 13;
      const bool flushed = doc.Flush();
      if (!unchangedWhenAsked) return 14;
      return flushed ? 0 : 1;
    });
    EXPECT_EQ(status, c.appended ? 0 : 1);
    struct stat after;
    ASSERT_EQ(::stat(path.c_str(), &after), 0) << "the document's own file was removed";
    // The same inode shows the file was neither removed nor replaced; a given-up update was taken
    // back in place.
    EXPECT_EQ(after.st_ino, before.st_ino);
    const std::string saved = ReadAll(path);
    if (c.appended) {
      ASSERT_GT(saved.size(), original.size());
      EXPECT_EQ(saved.compare(0, original.size(), original), 0);
      KOYO_EXPECT_QPDF_ACCEPTS(path);
    } else {
      // A refused or interrupted update leaves exactly the original bytes, although the output was
      // not asked to be kept.
      EXPECT_EQ(saved, original);
    }
  }
}

TEST(SaveIncremental, SecondSaveAppendsAnUpdateAfterTheFirst) {
  ScratchDir dir;
  const std::string original = SampleDocument();
  std::string path = dir.Write("a.pdf", original);
  CPDFDoc doc;
  ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
  RotatePage(doc);
  ASSERT_TRUE(doc.Save(path.c_str(), true, false)) << Describe(doc.GetError());
  ASSERT_TRUE(doc.Flush()) << Describe(doc.GetError());
  const std::string first = ReadAll(path);
  // After the first update the document holds three trailers, and entry 1 carries the startxref of
  // the section just appended.
  EXPECT_EQ(doc.GetTrailers().size(), 3u);
  EXPECT_EQ(doc.GetTrailers()[1]->GetStartXRef(), LastStartXRef(first));

  // The second change is made to the catalog, not the page, so the two updates differ in content.
  CPDFDict* catalog = Dict(doc, 1);
  ASSERT_NE(catalog, nullptr);
  catalog->Insert("PageLayout", new CPDFInt(1));
  ASSERT_TRUE(doc.UpdateObj(CPDFObjRef(1, 0))) << Describe(doc.GetError());
  ASSERT_TRUE(doc.Save(path.c_str(), true, false)) << Describe(doc.GetError());
  ASSERT_TRUE(doc.Flush()) << Describe(doc.GetError());

  const std::string second = ReadAll(path);
  EXPECT_EQ(second.compare(0, first.size(), first), 0);
  auto section = ReadSection(second, LastStartXRef(second));
  ASSERT_TRUE(section.ok) << section.error;
  EXPECT_EQ(PrevOf(section.trailer), LastStartXRef(first));
  // The second update holds the catalog and Info again but not the page, which the first update
  // already carries.
  EXPECT_EQ(section.entries[1].type, 'n');
  EXPECT_EQ(section.entries[4].type, 'n');
  EXPECT_EQ(section.entries.count(3), 0u);
  EXPECT_TRUE(ObjectAt(second, section.entries[1].offset, 1, 0));
  KOYO_EXPECT_QPDF_ACCEPTS(path);
}

// Flush without a prior Save fails as a user error from CPDFDoc::Flush and leaves the file as it
// was.
TEST(SaveFlush, WithoutSaveIsAUserError) {
  ScratchDir dir;
  std::string path = dir.Write("a.pdf", SampleDocument());
  CPDFDoc doc;
  ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
  EXPECT_FALSE(doc.Flush());
  EXPECT_EQ(doc.GetError().Module, "CPDFDoc");
  EXPECT_EQ(doc.GetError().Method, "Flush");
  EXPECT_EQ(doc.GetError().Type, CPDFException::kUser);
  EXPECT_EQ(doc.GetError().Factor, "CPDFDoc::Save() has not been called.");
  EXPECT_EQ(ReadAll(path), SampleDocument());
}

// During a complete save, releasing a loaded object writes it out at once and unloads it.
TEST(SaveRelease, ObjectReleasedDuringACompleteSaveIsWrittenOnceAndListed) {
  ScratchDir dir;
  std::string source = dir.Write("source.pdf", SampleDocument());
  std::string target = dir.Path("target.pdf");
  {
    CPDFDoc doc;
    ASSERT_TRUE(doc.Open(nullptr, source.c_str(), nullptr)) << Describe(doc.GetError());
    ASSERT_TRUE(doc.Save(target.c_str(), false, false)) << Describe(doc.GetError());
    ASSERT_NE(Dict(doc, 3), nullptr);
    ASSERT_TRUE(doc.ReleaseObj(CPDFObjRef(3, 0), true)) << Describe(doc.GetError());
    // Written and unloaded: the running save does not read it again.
    EXPECT_EQ(doc.GetObj(CPDFObjRef(3, 0)), nullptr);
    EXPECT_TRUE(doc.GetError().IsEmpty());
    ASSERT_TRUE(doc.Flush()) << Describe(doc.GetError());
    // After the save it is read from the new file.
    EXPECT_NE(Dict(doc, 3), nullptr) << Describe(doc.GetError());
  }
  const std::string saved = ReadAll(target);
  // The object written on release is not written a second time by Flush.
  EXPECT_EQ(Occurrences(saved, "3 0 obj"), 1u);
  auto section = ReadSection(saved, LastStartXRef(saved));
  ASSERT_TRUE(section.ok) << section.error;
  EXPECT_TRUE(ObjectAt(saved, section.entries[3].offset, 3, 0));
  KOYO_EXPECT_QPDF_ACCEPTS(target);
}

// Releasing an unchanged object during an incremental save neither writes it nor loses it: it is
// read again from the file.
TEST(SaveRelease, UnchangedObjectReleasedDuringAnIncrementalSaveIsNotAppended) {
  ScratchDir dir;
  const std::string original = SampleDocument();
  std::string path = dir.Write("a.pdf", original);
  CPDFDoc doc;
  ASSERT_TRUE(doc.Open(nullptr, path.c_str(), nullptr)) << Describe(doc.GetError());
  ASSERT_TRUE(doc.Save(path.c_str(), true, false)) << Describe(doc.GetError());
  ASSERT_NE(Dict(doc, 2), nullptr);
  ASSERT_TRUE(doc.ReleaseObj(CPDFObjRef(2, 0), true)) << Describe(doc.GetError());
  EXPECT_NE(Dict(doc, 2), nullptr) << "an unchanged object is read again from the file";
  ASSERT_TRUE(doc.Flush()) << Describe(doc.GetError());
  // The appended tail must not contain object 2.
  EXPECT_EQ(ReadAll(path).substr(original.size()).find("2 0 obj"), std::string::npos);
}

}  // namespace
}  // namespace koyo
