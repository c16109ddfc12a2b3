#include "front/CPDFDriver.h"

#include <climits>
#include <map>
#include <string>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "front/CPDFLib.h"
#include "front/DriverFailure.h"
#include "front/DriverMessage.h"
#include "front/FontReplacer.h"
#include "front/FontVerdict.h"
#include "front/FailureReason.h"
#include "front/FontWalk.h"
#include "front/Log.h"
#include "front/RepairObserver.h"
#include "front/TextScan.h"
#include "front/UpdateTarget.h"
#include "koyo/document/CPDFDoc.h"
#include "koyo/font/SubsetEmbedding.h"
#include "koyo/resource/CMapFile.h"
#include "koyo/sysfont/FontName.h"
#include "koyo/sysfont/TrueTypeInfo.h"
#include "koyo/object/CPDFArray.h"
#include "koyo/object/CPDFDict.h"
#include "koyo/object/CPDFString.h"
#include "koyo/object/CPDFName.h"
#include "koyo/object/CPDFObjRef.h"
#include "koyo/object/CPDFException.h"
#include "koyo/platform/Files.h"
#include "koyo/platform/SystemError.h"
#include "koyo/structure/StructRealize.h"

namespace kanafix {

using koyo::CPDFDict;
using koyo::CPDFException;
using koyo::CPDFDoc;
using koyo::CPDFObject;
using koyo::CPDFObjRef;

namespace {
// A number written beyond the 32-bit range reads as the largest one.
std::string MissingObjectText(const CPDFObjRef& ref) {
  if (ref.GetObjNum() == INT32_MAX) return "refers to an object number beyond the 32-bit range";
  return "refers to object " + std::to_string(ref.GetObjNum()) + " " + std::to_string(ref.GetGenNum()) +
         ", which is not in the file";
}
}  // namespace

// What became of each indirect font met so far, so that a font met in many
// places is examined once: replaced (no reason), or left for a reason, with
// the names it was reported under.
struct CPDFDriver::Outcome {
  std::optional<SkipReason> reason;
  std::string subtype;
  std::string baseFont;
};

koyo::CPDFLib* CPDFDriver::CreateLibrary(const char* tempDir) {
  koyo::CPDFLib* library = koyo::CPDFLib::Create(tempDir, nullptr, nullptr, nullptr, koyo::CPDFLib::kVersion);
  if (!library) {
    LogLine("cannot initialize libkoyo");
    return nullptr;
  }
  // A repair looks only at the pages' fonts: pages realize just their boxes
  // and resources, and resource dictionaries just their Font category.
  library->SetRealizeOptions(koyo::kRealizeMinimal);
  return library;
}

CPDFDriver* CPDFDriver::Create(const char* tempDir) {
  koyo::CPDFLib* library = CreateLibrary(tempDir);
  return library ? new CPDFDriver(library, true, nullptr) : nullptr;
}

CPDFDriver* CPDFDriver::Create(koyo::CPDFLib* library, CodeConversions* conversions) {
  return new CPDFDriver(library, false, conversions);
}

CPDFDriver::CPDFDriver(koyo::CPDFLib* library, bool owned, CodeConversions* conversions)
    : ownLibrary_(owned ? library : nullptr), library_(library), conversions_(conversions) {}

CPDFDriver::~CPDFDriver() = default;

void CPDFDriver::Report(const DriverFailure& failure) {
  message_ = failure.message;
  if (explainFailures_ && failure.record) {
    if (std::string reason = FailureReason(*failure.record); !reason.empty()) message_ += ": " + reason;
  }
  if (failure.quiet) return;
  LogLine("%%%%[ Error: %s ]%%%%", message_.c_str());
  if (failure.record) LogException(*failure.record);
}

bool CPDFDriver::Run(const char* path) {
  message_.clear();
  const std::string file = path ? path : "";
  // The name messages give the file: the caller's name for it when the run
  // works on a stand-in.
  shown_ = displayPath_.empty() ? file : displayPath_;
  try {
    CheckExists(file);
    CPDFException openError;
    doc_ = library_->OpenDoc(file.c_str(), password_ ? password_->c_str() : nullptr, &openError);
    if (!doc_) ThrowDriverFailure(&openError, "cannot open PDF Document: %s", shown_.c_str());
    RunOpen(file);
  } catch (const DriverFailure& failure) {
    Report(failure);
    CloseDoc();
    return false;
  }
  CloseDoc();
  return true;
}

void CPDFDriver::CheckExists(const std::string& file) {
  std::string probe = file;
  if (!probe.empty() && probe.back() == koyo::platform::kPathSeparator && probe.size() > 1) probe.pop_back();
  if (probe.empty() || (!koyo::platform::FileExists(probe.c_str()) && !koyo::platform::IsDirectory(probe.c_str()))) {
    ThrowDriverFailure(nullptr, "file not found: %s", shown_.c_str());
  }
}

void CPDFDriver::CloseDoc() {
  if (doc_) library_->CloseDoc(doc_);
  doc_ = nullptr;
}

void CPDFDriver::RunOpen(const std::string& file) {
  // A failed run that was going to update the caller's own file keeps it as
  // it was: the document must know before the save is prepared, because a
  // failing Flush gives up the save (and with it the appended file) before
  // the driver sees the failure.
  doc_->SetKeepOutputOnClose(keepFileOnFailure_);

  if (observer_ && doc_->IsEncrypted()) observer_->OnEncrypted(doc_->DescribeSecurity());
  const int32_t pageCount = doc_->GetPageCount();
  if (observer_) observer_->OnDocument(pageCount, doc_->IsRecovered());

  // An FDF file has no pages and so no fonts to replace. It is left as it is:
  // a document of that kind is always saved whole, and a whole save would
  // rewrite the caller's file from the update section alone.
  if (doc_->IsFDF()) return;
  // A page tree whose size cannot be read would be a walk over no pages, and
  // a run that looked at nothing is no success.
  if (pageCount < 0) ThrowDriverFailure(&doc_->GetError(), "cannot get PDF Page count");

  PrepareSave(file);
  met_.clear();
  complete_.clear();
  replaced_ = 0;
  completeEmbedded_ = 0;
  FontReplacer replacer(doc_, dryRun_);
  FontWalk walk(doc_, pageCount, !skipPagesWithoutFonts_);
  // What the text asks of the replaced fonts is told to an observer only, and
  // read only from pages that name a replaced font.
  // Embedding needs the codes the text shows, an observer their coverage.
  const bool embed = embed_ && !dryRun_;
  std::unique_ptr<TextScan> scan =
      observer_ || embed ? std::make_unique<TextScan>(doc_, library_, embed, conversions_) : nullptr;
  scan_ = scan.get();
  walk.Run([&](const FontPlace& place, const std::string& name,
               koyo::CPDFAtom* value) { VisitFont(place, name, value, replacer); },
           [&](koyo::CPDFPage& page) {
             if (scan_) scan_->FinishPage(page);
           });
  scan_ = nullptr;
  if (scan && observer_) scan->Report(*observer_);
  if (scan && embed) EmbedFonts(*scan);
  FinishSave();
}

void CPDFDriver::PrepareSave(const std::string& file) {
  if (dryRun_) return;
  // A file with a target of its own is read where it is; the document learns
  // where the update goes, and saves it there after the walk. Otherwise the
  // file is opened for the update before anything else.
  if (target_) {
    UpdateTarget* target = target_;
    if (!doc_->SetPendingCopy(target->Path().c_str(), [target] { return target->Ready(); })) {
      ThrowDriverFailure(&doc_->GetError(), "cannot save PDF Document: %s", shown_.c_str());
    }
  } else if (!doc_->Save(file.c_str(), true, false)) {
    ThrowDriverFailure(&doc_->GetError(), "cannot save PDF Document: %s", shown_.c_str());
  }
}

void CPDFDriver::FinishSave() {
  if (dryRun_) return;
  // Nothing replaced, nothing written, when asked: a copy stays an exact
  // copy, and a file repaired in place is left untouched.
  if (writeOnlyChanges_ && replaced_ == 0 && completeEmbedded_ == 0 && target_) return;
  // The update is prepared in memory, and appended to the target once it is
  // ready.
  if (target_ && !doc_->Save(target_->Path().c_str(), true, false)) {
    ThrowTargetFailure();
    ThrowDriverFailure(&doc_->GetError(), "cannot save PDF Document: %s", shown_.c_str());
  }
  if (!doc_->Flush()) {
    ThrowTargetFailure();
    ThrowDriverFailure(&doc_->GetError(), "cannot flush PDF Document: %s", shown_.c_str());
  }
}

void CPDFDriver::ThrowTargetFailure() {
  // A target that could not take the update says why in its own words.
  if (!target_ || target_->Ready()) return;
  throw target_->Failure();
}

void CPDFDriver::VisitFont(const FontPlace& place, const std::string& name, koyo::CPDFAtom* value,
                           FontReplacer& replacer) {
  if (value && value->IsReference() && ReportMetAgain(place, name, *static_cast<const CPDFObjRef*>(value))) return;
  FontVisit visit;
  visit.page = place.page;
  visit.where = place.where;
  visit.resourceName = name;

  CPDFObjRef ref;
  doc_->ClearError();
  CPDFObject* resolved = CPDFObject::Resolve(doc_, value, &ref);
  if (!resolved) {
    // A reference to an object that is not in the file reads as nothing and
    // leaves no record: the failure still says why.
    koyo::CPDFException why = doc_->GetError();
    if (why.IsEmpty()) {
      why = ref.IsValid() ? CPDFException("CPDFDoc", "GetObj", CPDFException::kInvalidFormat, "")
                          : CPDFException("CPDFDict", "GetValue", CPDFException::kInvalidFormat,
                                          "the Font entry has no value");
      if (ref.IsValid()) why.Factor = MissingObjectText(ref);
    }
    ThrowDriverFailure(&why, "cannot get PDF Font: %s", name.c_str());
  }
  if (!resolved->IsType(CPDFObject::kDict)) {
    // Not a font dictionary at all: it names no font to look up.
    if (observer_) observer_->OnSkipped(visit, SkipReason::kNotInstalled);
    return;
  }
  CPDFDict* font = static_cast<CPDFDict*>(resolved);
  visit.subtype = NameOf(doc_, font, "Subtype");
  visit.baseFont = NameOf(doc_, font, "BaseFont");
  if (!ref.IsValid()) {
    if (observer_) observer_->OnSkipped(visit, SkipReason::kDirect);
    return;
  }
  visit.objectNumber = ref.GetObjNum();
  visit.generation = ref.GetGenNum();

  const FontVerdict verdict = JudgeFont(doc_, library_, *font, visit.subtype, visit.baseFont);
  Outcome& outcome = met_[ref.Packed()];
  outcome = Outcome{verdict.skip, visit.subtype, visit.baseFont};
  if (verdict.skip) {
    if (observer_) observer_->OnSkipped(visit, *verdict.skip);
    // With embedding, a complete font keeps its widths and gets a subset too.
    if (*verdict.skip == SkipReason::kComplete) KeepForEmbedding(ref, visit, *font);
    return;
  }
  // The font dictionary is gone once replaced: visit keeps copies of its names.
  const std::string newEncoding = replacer.Replace(ref, visit.baseFont, verdict.encoding);
  ++replaced_;
  visit.standIn = verdict.standIn;
  if (observer_) observer_->OnReplaced(visit, newEncoding);
  // Fonts of the pages' places (the page, its forms, its annotations) are
  // read for; those of the interactive form's default resources show no text
  // of their own.
  if (scan_ && visit.page > 0) scan_->AddFont({ref.GetObjNum(), ref.GetGenNum()}, visit, visit.baseFont, newEncoding);
}

void CPDFDriver::KeepForEmbedding(const CPDFObjRef& ref, const FontVisit& visit, const CPDFDict& font) {
  if (!embed_ || dryRun_ || !scan_ || visit.page <= 0) return;
  const std::string encoding = NameOf(doc_, &font, "Encoding");
  if (encoding.empty()) return;
  const std::pair<int32_t, int32_t> key{ref.GetObjNum(), ref.GetGenNum()};
  complete_[key] = PartsOf(font);
  scan_->AddFont(key, visit, visit.baseFont, encoding);
}

std::set<std::pair<int32_t, int32_t>> CPDFDriver::PartsOf(const CPDFDict& font) const {
  std::set<std::pair<int32_t, int32_t>> parts;
  auto add = [&](const CPDFObjRef& ref) {
    if (ref.IsValid()) parts.emplace(ref.GetObjNum(), ref.GetGenNum());
  };
  CPDFObjRef ref;
  CPDFObject* descendants = font.GetValue(doc_, "DescendantFonts", &ref);
  add(ref);
  if (!descendants || !descendants->IsType(CPDFObject::kArray)) return parts;
  ref = CPDFObjRef();
  CPDFObject* first = static_cast<koyo::CPDFArray*>(descendants)->GetObj(doc_, 0, &ref);
  add(ref);
  if (!first || !first->IsType(CPDFObject::kDict)) return parts;
  ref = CPDFObjRef();
  static_cast<CPDFDict*>(first)->GetValue(doc_, "FontDescriptor", &ref);
  add(ref);
  return parts;
}

bool CPDFDriver::SharesParts(const std::pair<int32_t, int32_t>& key) const {
  const auto& mine = complete_.at(key);
  for (const auto& [other, parts] : complete_) {
    if (other == key) continue;
    for (const auto& part : parts) {
      if (mine.count(part)) return true;
    }
  }
  return false;
}

void CPDFDriver::EmbedFonts(const TextScan& scan) {
  scan.ForEachFont([&](const std::pair<int32_t, int32_t>& key, const FontVisit& visit, const std::string& baseFont,
                       const std::string& encoding, const std::map<std::string, uint32_t>& codes) {
    Embedding outcome;
    char normalised[koyo::kFontNameBufferSize];
    koyo::TrueTypeInfo* info =
        koyo::NormalizeFontName(normalised, baseFont.c_str()) ? library_->GetTrueTypeInfo(normalised) : nullptr;
    // A built-in record (the Heisei fonts) has metrics but no font file: the
    // glyphs come from the installed face that stands in for the name.
    if (info && info->WidthSourceFile().empty()) {
      if (koyo::TrueTypeInfo* standIn = library_->StandInOf(normalised, encoding.c_str()).record) info = standIn;
    }
    koyo::CMapFile* cmap = library_->GetCMap(encoding.c_str());
    CPDFObject* font = doc_->GetObj(CPDFObjRef(key.first, key.second));
    const bool complete = complete_.count(key) > 0;
    // Fonts that share a descendant or descriptor would share one subset,
    // made for one of them: neither is given one.
    koyo::EmbeddingResult result;
    if (!info || !cmap || !font || !font->IsType(CPDFObject::kDict)) {
      result.why = complete ? "the font cannot be read back" : "the replacement cannot be read back";
    } else if (complete && !OfAdobeJapan1(*static_cast<CPDFDict*>(font))) {
      result.why = "its CIDs are not Adobe-Japan1";
    } else if (complete && SharesParts(key)) {
      result.why = "it shares its descendant font with another font";
    } else if (!koyo::EmbedSubset(doc_, *static_cast<CPDFDict*>(font), info->WidthSourceFile(),
                                  info->WidthSourceIndex(), *cmap, codes, result)) {
      ThrowDriverFailure(&doc_->GetError(), "cannot embed PDF Font: %s", baseFont.c_str());
    }
    // A complete font is an object read from the file: it is written again
    // only when marked changed.
    if (complete && result.embedded) {
      if (!doc_->UpdateObj(CPDFObjRef(key.first, key.second))) {
        ThrowDriverFailure(&doc_->GetError(), "cannot update PDF Font: %s", baseFont.c_str());
      }
      ++completeEmbedded_;
    }
    outcome.embedded = result.embedded;
    outcome.why = result.why;
    outcome.fontFamily = result.fontFamily;
    outcome.glyphs = static_cast<int64_t>(result.glyphs);
    outcome.bytes = static_cast<int64_t>(result.fontBytes);
    if (observer_) observer_->OnEmbedding(visit, outcome);
  });
}

bool CPDFDriver::OfAdobeJapan1(const CPDFDict& font) const {
  CPDFObject* descendants = font.GetValue(doc_, "DescendantFonts");
  if (!descendants || !descendants->IsType(CPDFObject::kArray)) return false;
  CPDFObject* first = static_cast<koyo::CPDFArray*>(descendants)->GetObj(doc_, 0);
  if (!first || !first->IsType(CPDFObject::kDict)) return false;
  CPDFObject* info = static_cast<CPDFDict*>(first)->GetValue(doc_, "CIDSystemInfo");
  if (!info || !info->IsType(CPDFObject::kDict)) return false;
  CPDFObject* ordering = static_cast<CPDFDict*>(info)->GetValue(doc_, "Ordering");
  if (!ordering || !ordering->IsType(CPDFObject::kString)) return false;
  auto* text = static_cast<koyo::CPDFString*>(ordering);
  return std::string(text->Data(), static_cast<size_t>(text->Length())) == "Japan1";
}

bool CPDFDriver::ReportMetAgain(const FontPlace& place, const std::string& name, const CPDFObjRef& ref) {
  auto seen = met_.find(ref.Packed());
  if (seen == met_.end()) return false;
  // Replaced already, or left for the same reason as before. The visit is
  // made only to be told.
  const Outcome& outcome = seen->second;
  if (outcome.reason && observer_) {
    FontVisit visit;
    visit.page = place.page;
    visit.where = place.where;
    visit.resourceName = name;
    visit.subtype = outcome.subtype;
    visit.baseFont = outcome.baseFont;
    visit.objectNumber = ref.GetObjNum();
    visit.generation = ref.GetGenNum();
    observer_->OnSkipped(visit, *outcome.reason);
  }
  return true;
}

}  // namespace kanafix
