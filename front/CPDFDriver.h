// The font repair driver: opens a PDF file (in its final place, or while it is
// being copied there), replaces every indirect font that names an installed Shift-JIS TrueType font
// (or a built-in Heisei substitute) by a complete Type 0 font under the same
// object number, and appends the result as one incremental update.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

namespace koyo {
class CPDFException;
class CPDFLib;
class CPDFDoc;
class CPDFAtom;
class CPDFDict;
class CPDFObject;
class CPDFObjRef;
}  // namespace koyo

namespace kanafix {

class CodeConversions;
class FontReplacer;
class RepairObserver;
class TextScan;
class UpdateTarget;
struct DriverFailure;
struct FontPlace;
struct FontVisit;

class CPDFDriver {
public:
  // A driver around a new library instance with the given temporary directory;
  // null (and the log line "cannot initialize libkoyo") when the instance
  // cannot be created.
  static CPDFDriver* Create(const char* tempDir);
  // A driver that works with library, which the caller keeps and which
  // outlives the driver: what its caches hold serves every run made with it.
  // conversions (may be null), kept by the caller with library, likewise
  // serves the text reading of every run.
  static CPDFDriver* Create(koyo::CPDFLib* library, CodeConversions* conversions = nullptr);
  // A library instance set up for repairs, or null (and the log line) when
  // it cannot be created.
  static koyo::CPDFLib* CreateLibrary(const char* tempDir);
  virtual ~CPDFDriver();
  CPDFDriver(const CPDFDriver&) = delete;
  CPDFDriver& operator=(const CPDFDriver&) = delete;

  // Repairs the file at path in place. False after a failure, with the message
  // set and the details in the log.
  bool Run(const char* path);

  // The last failure message; empty until a failure.
  const std::string& GetMessage() const { return message_; }

  // When set, a run that fails after the update was prepared leaves the file
  // byte for byte as it was, instead of removing it.
  void SetKeepFileOnFailure(bool keep) { keepFileOnFailure_ = keep; }
  // When set, each replaced font carries a subset of the font it is measured
  // from, holding the glyphs the document's text shows with it.
  void SetEmbed(bool embed) { embed_ = embed; }
  // When set, the fonts are examined and reported but nothing is written.
  void SetDryRun(bool dryRun) { dryRun_ = dryRun; }
  // When set, a page whose resources hold no fonts is passed over instead of
  // ending the run with "cannot get PDF Resources".
  void SetSkipPagesWithoutFonts(bool skip) { skipPagesWithoutFonts_ = skip; }
  // When set, a run with an update target (SetUpdateTarget) that replaces no
  // font writes no update: a copy stays byte for byte the input, and an input
  // repaired in place is not written at all.
  void SetWriteOnlyChanges(bool only) { writeOnlyChanges_ = only; }
  // When set, a failure message ends with its cause in a user's words
  // (": encrypted, no password given"); the log keeps the record either way.
  void SetExplainFailures(bool explain) { explainFailures_ = explain; }
  // The name failure messages give the file (default: the path Run works on).
  void SetDisplayPath(const std::string& path) { displayPath_ = path; }
  // Receives what the run does with each font (may be null).
  void SetObserver(RepairObserver* observer) { observer_ = observer; }
  // The password an encrypted file is opened with when the empty user
  // password does not open it; unset: none.
  void SetPassword(const std::optional<std::string>& password) { password_ = password; }
  // The update goes to target (may be null: to the file Run is given, opened
  // for it at once): the run prepares the update in memory once the fonts
  // are examined, waits until the target is ready, and appends it there. The
  // target is a copy of the file Run is given still being made (which is
  // then only read), or that file itself, appended to only if it is still
  // as it was.
  void SetUpdateTarget(UpdateTarget* target) { target_ = target; }

private:
  struct Outcome;

  CPDFDriver(koyo::CPDFLib* library, bool owned, CodeConversions* conversions);
  // The steps of a run; each throws a DriverFailure to end it.
  void CheckExists(const std::string& file);
  void RunOpen(const std::string& file);
  void PrepareSave(const std::string& file);
  void FinishSave();
  void ThrowTargetFailure();
  // Embeds in each replaced font (and, kept for it, each complete one) the
  // glyphs the scan saw it show.
  void EmbedFonts(const TextScan& scan);
  // With embedding asked for, has the scan read the text of a complete font
  // of a page's places (one left alone because it has its widths) for a subset.
  void KeepForEmbedding(const koyo::CPDFObjRef& ref, const FontVisit& visit, const koyo::CPDFDict& font);
  // Whether a composite font's descendant counts its CIDs in Adobe-Japan1.
  bool OfAdobeJapan1(const koyo::CPDFDict& font) const;
  // The objects of their own that a composite font's embedding changes: its
  // DescendantFonts array, descendant and descriptor (those that are objects).
  std::set<std::pair<int32_t, int32_t>> PartsOf(const koyo::CPDFDict& font) const;
  // Whether another complete font kept for embedding shares one of them.
  bool SharesParts(const std::pair<int32_t, int32_t>& key) const;
  // What becomes of one Font resource entry.
  void VisitFont(const FontPlace& place, const std::string& name, koyo::CPDFAtom* value, FontReplacer& replacer);
  // True (after reporting a font left alone again) when the font at ref was
  // met before.
  bool ReportMetAgain(const FontPlace& place, const std::string& name, const koyo::CPDFObjRef& ref);
  // Sets the message and writes the bracketed log line and the record's dump.
  void Report(const DriverFailure& failure);
  void CloseDoc();

  std::string message_;
  std::unique_ptr<koyo::CPDFLib> ownLibrary_;  // null when the caller keeps the library
  koyo::CPDFLib* library_;
  CodeConversions* conversions_;  // null: each run's text reading keeps its own
  bool keepFileOnFailure_ = false;
  bool dryRun_ = false;
  bool skipPagesWithoutFonts_ = false;
  bool writeOnlyChanges_ = false;
  int replaced_ = 0;
  // Complete fonts given a subset in the last run, and those kept for it.
  int completeEmbedded_ = 0;
  std::map<std::pair<int32_t, int32_t>, std::set<std::pair<int32_t, int32_t>>> complete_;
  bool explainFailures_ = false;
  bool embed_ = false;
  RepairObserver* observer_ = nullptr;
  // Reads the pages' text for the observer while the pages are walked.
  TextScan* scan_ = nullptr;
  UpdateTarget* target_ = nullptr;
  std::string displayPath_;
  std::optional<std::string> password_;
  // The state of the run under way.
  std::string shown_;
  koyo::CPDFDoc* doc_ = nullptr;
  // The fonts met so far, by object number and generation in one number
  // (looked up for every font entry of every page).
  std::unordered_map<uint64_t, Outcome> met_;
};

}  // namespace kanafix
