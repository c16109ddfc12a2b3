#include "koyo/document/CPDFDoc.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <limits>
#include <set>
#include <string_view>

#include "koyo/document/CPDFHintStream.h"
#include "koyo/document/CPDFLineaParams.h"
#include "koyo/document/DocumentLibrary.h"
#include "koyo/document/XRefStream.h"
#include "koyo/object/Boundary.h"
#include "koyo/object/CPDFNumber.h"
#include "koyo/object/CPDFStream.h"
#include "koyo/object/FileLoad.h"
#include "koyo/object/CPDFArray.h"
#include "koyo/object/StreamLoad.h"
#include "koyo/security/CPDFEncryptDict.h"
#include "koyo/security/SecurityHandler.h"
#include "koyo/structure/CFDFCatalog.h"
#include "koyo/structure/CPDFCatalog.h"
#include "koyo/structure/CPDFInfoDict.h"
#include "koyo/structure/StructRealize.h"

namespace koyo {

namespace {

constexpr const char* kDoc = "CPDFDoc";

[[noreturn]] void SerializeFailure(const char* factor) {
  ThrowPDF(kDoc, "Serialize", CPDFException::kInvalidFormat, factor);
}
[[noreturn]] void OpenFailure(int32_t type, const char* factor) { ThrowPDF(kDoc, "Open", type, factor); }

bool IsCBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// A decimal number read the way the C library's atol reads one (blanks, sign,
// digits, stop at anything else; nothing gives 0). A value beyond the 64-bit
// range gives -1, which no file position can be.
int64_t DecimalOffset(const char* s) {
  while (IsCBlank(*s)) ++s;
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  int64_t v = 0;
  for (; *s >= '0' && *s <= '9'; ++s) {
    if (v > (std::numeric_limits<int64_t>::max() - 9) / 10) return -1;
    v = v * 10 + (*s - '0');
  }
  return negative ? -v : v;
}

// The catalog as readers take it: a dictionary with a page tree is the
// catalog whatever its Type says (a wrong or missing Type is common).
CPDFObject* MakeLenientCatalog(ObjectTable* doc, CPDFObject* value) {
  if (CPDFObject* made = MakeAs<CPDFCatalog>(doc, value)) return made;
  auto* dict = value && value->GetType() == CPDFObject::kDict ? static_cast<CPDFDict*>(value) : nullptr;
  CPDFObject* pages = dict ? dict->GetValue(doc, "Pages") : nullptr;
  if (!pages || !pages->IsType(CPDFObject::kDict)) return nullptr;
  auto* made = new CPDFCatalog;
  if (!made->Realize(doc, value)) {
    delete made;
    return nullptr;
  }
  return made;
}

}  // namespace

CPDFDoc::CPDFDoc() = default;

CPDFDoc::~CPDFDoc() { Close(); }

void CPDFDoc::Close() {
  ReleaseSaveState();
  // Newest first, so that no object outlives a section it may refer to.
  trailers_.clear();
  bodies_.clear();
  xrefs_.clear();
  header_.reset();
  stored_.reset();
  loading_.clear();
  objectStreams_.clear();
  if (input_) input_->Close();
  input_.reset();
  fileName_.clear();
  pendingCopy_.clear();
  pendingReady_ = nullptr;
  incremental_ = 0;
  recovered_ = false;
  searchingCatalog_ = false;
  headerFailure_.Clear();
  pageTreeMended_ = false;
  searched_ = false;
  found_.clear();
  relocated_.clear();
  readPastEnd_.clear();
  linearized_ = 0;
  headerOffset_ = 0;
  lastXRefOffset_ = -1;
  sectionOffsets_.clear();
  lineaParams_.reset();
  hintStream_.reset();
  security_.reset();
  encryptRef_ = CPDFObjRef();
}

int CPDFDoc::RealizeOptions() const { return library_ ? library_->GetRealizeOptions() : 0; }

const ResourceMakers* CPDFDoc::Makers() const { return library_ ? library_->GetResourceMakers() : nullptr; }

FontServices* CPDFDoc::Fonts() const { return library_ ? library_->GetFontServices() : nullptr; }

bool CPDFDoc::Open(DocumentLibrary* library, const char* path, const char* password) {
  bool ok = Boundary(error_, kDoc, "Open", [&] { OpenIn(library, path, password); });
  if (!ok) Close();
  return ok;
}

void CPDFDoc::OpenIn(DocumentLibrary* library, const char* path, const char* password) {
  Close();
  library_ = library;
  fileName_ = path ? path : "";

  auto in = std::make_unique<FileLoad>();
  // An empty path would make the file input read standard input.
  if (fileName_.empty()) {
    OpenFailure(CPDFException::kRuntimeLibrary, std::strerror(ENOENT));
  }
  if (!in->Open(fileName_.c_str(), "rb")) {
    OpenFailure(CPDFException::kRuntimeLibrary, in->ErrorText().c_str());
  }
  input_ = std::move(in);
  LocateHeader();

  // A damaged file is read a second way, once: by the objects found in it.
  const ReadResult read = ReadAndCheck(password);
  if (read == ReadResult::kRead) return;
  if (read == ReadResult::kRefused || !recoverDamaged_) throw CPDFException(error_);
  const CPDFException strict = error_;
  if (!Recover(password)) {
    if (strict.Module == "CPDFHeader") {
      error_.Clear();
      throw CPDFException(strict);
    }
    std::string reason = error_.Factor;
    error_.Clear();
    ThrowPDFFormat(strict.Module.c_str(), strict.Method.c_str(), strict.Type, "%s; not recoverable: %s",
                   strict.Factor.c_str(), reason.c_str());
  }
}

void CPDFDoc::LocateHeader() {
  char head[kHeaderWindow + 5];
  if (input_->Seek(0) != 0) return;
  const int64_t n = input_->Read(head, sizeof head);
  // The header is read from the start of what follows.
  if (input_->Seek(0) != 0 || n < 5) return;
  const std::string_view bytes(head, static_cast<size_t>(n));
  if (bytes.starts_with("%PDF-") || bytes.starts_with("%FDF-")) return;
  size_t at = std::min(bytes.find("%PDF-"), bytes.find("%FDF-"));
  if (at == std::string_view::npos || at >= static_cast<size_t>(kHeaderWindow)) return;
  headerOffset_ = static_cast<int64_t>(at);
  std::unique_ptr<FileLoad> in = OpenInput();
  if (!in) OpenFailure(CPDFException::kRuntimeLibrary, "ioerror");
  input_ = std::move(in);
}

int64_t CPDFDoc::ReadFileBytes(int64_t offset, char* out, int64_t length) const {
  return input_ ? input_->ReadFileAt(offset, out, length) : -1;
}

std::unique_ptr<FileLoad> CPDFDoc::OpenInput() const {
  auto in = std::make_unique<FileLoad>();
  if (!in->Open(fileName_.c_str(), "rb", headerOffset_)) return nullptr;
  return in;
}

CPDFDoc::ReadResult CPDFDoc::ReadAndCheck(const char* password) {
  bool structure = false;
  try {
    if (!Serialize(*input_)) OpenFailure(CPDFException::kInternal, "CPDFDoc::Serialize()");
    RealizeSections();
    structure = true;
    CheckEncryption(password);
    if (linearized_) {
      ReadLinearization();
    } else {
      ProbeLinearization();
    }
    CheckRoot();
    return ReadResult::kRead;
  } catch (const CPDFException& failure) {
    if (error_.IsEmpty()) error_ = failure;
  }
  // An encrypted file is no clearer when searched, and its own failure says
  // more than a missing header does.
  if (structure && GetTrailer() && GetTrailer()->GetDict().HasKey("Encrypt")) return ReadResult::kRefused;
  // A file without a header whose sections do not read either is one
  // without a header first. It is searched as a damaged one when recovery
  // is on, as readers do; when nothing is found it stays "no PDF file".
  if (!headerFailure_.IsEmpty()) error_ = headerFailure_;
  if (error_.Module == "CPDFHeader" && !recoverDamaged_) return ReadResult::kRefused;
  return ReadResult::kDamaged;
}

void CPDFDoc::RealizeSections() {
  stored_ = std::make_unique<CPDFXRef>();
  if (!stored_->Create(this, nullptr)) OpenFailure(CPDFException::kInternal, "CPDFXRef::Create()");

  if (!header_->Realize(this)) OpenFailure(CPDFException::kInternal, "CPDFHeader::Realize()");
  for (auto& body : bodies_) {
    if (!body->Realize(this)) OpenFailure(CPDFException::kInternal, "CPDFBody::Realize()");
  }
  for (auto& xref : xrefs_) {
    if (!xref->Realize(this)) OpenFailure(CPDFException::kInternal, "CPDFXRef::Realize()");
  }
  for (auto& trailer : trailers_) {
    if (!trailer->Realize(this)) OpenFailure(CPDFException::kInternal, "CPDFTrailer::Realize()");
  }

  AddUpdateSection("Open");

  // The update follows the section its previous trailer's startxref names.
  // A linearized file's last section (the first-page section) ends with
  // startxref 0, and a damaged startxref may name no section at all: the
  // update then follows the first section named that was read, else the one
  // the end of the file names (Prev 0 would name no section).
  if (trailers_.size() < 2) return;
  if (trailers_[1]->GetStartXRef() == 0) linearized_ = 1;
  if (sectionOffsets_.count(trailers_[1]->GetStartXRef())) return;
  int64_t prev = lastXRefOffset_;
  for (size_t i = 1; i < trailers_.size(); ++i) {
    if (trailers_[i]->GetStartXRef() != 0) {
      if (sectionOffsets_.count(trailers_[i]->GetStartXRef())) prev = trailers_[i]->GetStartXRef();
      break;
    }
  }
  if (prev >= 0 && !GetTrailer()->Set_Prev(prev)) OpenFailure(CPDFException::kInternal, "CPDFTrailer::Set_Prev()");
}

void CPDFDoc::AddUpdateSection(const char* method) {
  auto fail = [method](const char* factor) { ThrowPDF(kDoc, method, CPDFException::kInternal, factor); };
  auto body = std::make_unique<CPDFBody>();
  if (!body->Create(this, GetBody())) fail("CPDFBody::Create()");
  auto xref = std::make_unique<CPDFXRef>();
  if (!xref->Create(this, GetXRef())) fail("CPDFXRef::Create()");
  // The update section numbers new objects after the slot count, so it must
  // cover every object of the file, not only those of the newest section.
  int32_t highest = xref->Count();
  for (const auto& section : xrefs_) highest = std::max(highest, section->Count());
  if (!xref->Resize(highest) || !body->Resize(xref->Count())) fail("CPDFBody::Create()");
  auto trailer = std::make_unique<CPDFTrailer>();
  if (!trailer->Create(this, GetTrailer())) fail("CPDFTrailer::Create()");
  bodies_.insert(bodies_.begin(), std::move(body));
  xrefs_.insert(xrefs_.begin(), std::move(xref));
  trailers_.insert(trailers_.begin(), std::move(trailer));
}

void CPDFDoc::CheckEncryption(const char* password) {
  CPDFTrailer* trailer = GetTrailer();
  CPDFDict& dict = trailer->GetDict();
  if (!dict.HasKey("Encrypt")) return;
  // The dictionary becomes typed when it passes the entry checks; one that
  // does not stays plain and is refused.
  CPDFObjRef ref;
  CPDFObject* value = trailer->Get_Encrypt(&ref);
  if (!value || !value->IsType(CPDFObject::kDict) ||
      !RealizeKey(this, dict, "Encrypt", CPDFObject::kDict, MakeAs<CPDFEncryptDict>)) {
    OpenFailure(CPDFException::kUser, "invalid security handler");
  }
  auto* encrypt = dynamic_cast<CPDFEncryptDict*>(trailer->Get_Encrypt());
  if (!encrypt) OpenFailure(CPDFException::kUser, "invalid security handler");
  std::string firstID;
  CPDFObject* ids = trailer->Get_ID();
  if (ids && ids->IsType(CPDFObject::kArray)) {
    CPDFObject* first = static_cast<CPDFArray*>(ids)->GetObj(this, 0);
    if (first && first->IsType(CPDFObject::kString | CPDFObject::kText)) {
      auto* text = static_cast<CPDFString*>(first);
      firstID.assign(text->c_str(), static_cast<size_t>(text->Length()));
    }
  }
  std::unique_ptr<SecurityHandler> handler = SecurityHandler::FromDict(this, *encrypt, firstID);
  // The empty user password first, as readers do: such files open without asking.
  if (!handler->Authenticate("")) {
    if (!password) OpenFailure(CPDFException::kUser, "encrypted document");
    if (!handler->Authenticate(password)) OpenFailure(CPDFException::kUser, "incorrect password");
  }
  security_ = std::move(handler);
  encryptRef_ = ref;
}

const ObjectKey* CPDFDoc::KeyFor(const CPDFObjRef& ref, ObjectKey& scratch) const {
  if (!security_ || !security_->IsAuthenticated()) return nullptr;
  // The Encrypt dictionary's own strings are never encrypted.
  if (encryptRef_.IsValid() && ref == encryptRef_) return nullptr;
  scratch = security_->KeyFor(ref.GetObjNum(), ref.GetGenNum());
  return &scratch;
}

std::string CPDFDoc::DescribeSecurity() const { return security_ ? security_->Describe() : std::string(); }

void CPDFDoc::CheckRoot() {
  CPDFDict& trailer = GetTrailer()->GetDict();
  if (!trailer.HasKey("Root")) OpenFailure(CPDFException::kInternal, "");
  // A Root the catalog test refuses stays a plain dictionary; one that passes
  // must realize. The wrapper takes the place of the value read, under its
  // reference.
  MakeFn makeCatalog = IsFDF() ? MakeAs<CFDFCatalog> : MakeLenientCatalog;
  if (!RealizeKey(this, trailer, "Root", CPDFObject::kDict, makeCatalog)) {
    OpenFailure(CPDFException::kInternal, IsFDF() ? "CFDFCatalog::Realize()" : "CPDFCatalog::Realize()");
  }
  CPDFObject* root = GetTrailer()->Get_Root();
  if (!root || !root->IsType(CPDFObject::kDict)) OpenFailure(CPDFException::kInternal, "");
  // A catalog left as read is realized again once its page tree is mended,
  // and Info after it, in the order every later open takes: Info realized
  // first could take an object the catalog holds (its outline, say) as its
  // own, and that part of the catalog would read here and not in the update.
  if (recoverDamaged_ && !IsFDF() && !dynamic_cast<CPDFCatalog*>(root)) return;
  if (!RealizeKey(this, trailer, "Info", CPDFObject::kDict, MakeAs<CPDFInfoDict>)) {
    OpenFailure(CPDFException::kInternal, "CPDFInfoDict::Realize()");
  }
}

void CPDFDoc::ReadHeader(StreamLoad& in) {
  header_ = std::make_unique<CPDFHeader>();
  headerFailure_.Clear();
  try {
    header_->Serialize(in);
  } catch (const CPDFException& failure) {
    // With recovery on, a file without a readable header is read by its
    // sections all the same, as readers do: an update appended to a
    // recovered file lists every object, so its table is the way to read it.
    // Such a file says no version: a complete save writes the lowest one
    // that has every structure the reading takes.
    if (!recoverDamaged_) throw;
    headerFailure_ = failure;
    header_ = std::make_unique<CPDFHeader>();
    header_->Set(false, 1, 5);
  }
}

bool CPDFDoc::Serialize(StreamLoad& in) {
  return Boundary(error_, kDoc, "Serialize", [&] { ReadStructure(in); });
}

void CPDFDoc::ReadStructure(StreamLoad& in) {
  ReadHeader(in);
  // Where each section's "xref" keyword starts: a Prev that leads back to a
  // section already read would loop forever.
  std::set<int64_t> seen;
  int64_t prev = -1;
  for (;;) {
    auto body = std::make_unique<CPDFBody>();
    body->Realize(this);
    bodies_.push_back(std::move(body));
    if (bodies_.size() == 1) {
      LocateLastXRef(in);
    } else if (prev < 0 || in.Seek(prev) != 0) {
      SerializeFailure("ioerror");
    }
    in.SkipWhiteAndComments();
    if (!seen.insert(in.Tell()).second) {
      ThrowPDFFormat(kDoc, "Serialize", CPDFException::kInvalidFormat, "invalidprev: %" PRId64, prev);
    }
    ReadSection(in);
    sectionOffsets_.insert(bodies_.size() == 1 ? lastXRefOffset_ : prev);

    CPDFTrailer& last = *trailers_.back();
    if (!last.GetDict().HasKey("Prev")) break;
    CPDFObject* value = last.Get_Prev();
    if (!value) SerializeFailure("ioerror");
    if (!value->IsType(CPDFObject::kAnyNumber)) {
      ThrowPDFFormat(kDoc, "Serialize", CPDFException::kInvalidFormat, "typecheck: %s", value->GetTypeName());
    }
    prev = static_cast<CPDFNumber*>(value)->GetInt();
  }
}

void CPDFDoc::ReadSection(StreamLoad& in) {
  auto xref = std::make_unique<CPDFXRef>();
  auto trailer = std::make_unique<CPDFTrailer>();
  const int64_t position = in.Tell();
  char token[StreamLoad::kTokenSize];
  bool table = in.GetToken(token, sizeof token) && std::strcmp(token, "xref") == 0;
  if (in.Seek(position) != 0) SerializeFailure("ioerror");
  if (table) {
    xref->Serialize(in);
    trailer->Serialize(this, in);
    // A table that leaves objects of object streams to a stream beside it.
    if (CPDFObject* hidden = trailer->GetDict().GetValue(nullptr, "XRefStm");
        hidden && hidden->IsType(CPDFObject::kAnyNumber)) {
      int64_t at = static_cast<CPDFNumber*>(hidden)->GetInt();
      if (at < 0 || in.Seek(at) != 0) SerializeFailure("ioerror");
      std::unique_ptr<CPDFStream> stream = ReadXRefStreamObject(this, in);
      xref->SerializeStream(*stream, at, true);
    }
  } else {
    std::unique_ptr<CPDFStream> stream = ReadXRefStreamObject(this, in);
    xref->SerializeStream(*stream, position, false);
    trailer->FromStream(this, *stream, position);
  }
  bodies_.back()->Resize(xref->Count());
  xrefs_.push_back(std::move(xref));
  trailers_.push_back(std::move(trailer));
}

void CPDFDoc::LocateLastXRef(StreamLoad& in) {
  static const char kKeyword[] = "startxref";
  const int32_t keywordLength = static_cast<int32_t>(sizeof kKeyword - 1);
  int64_t n = in.Size() - kStartXRefWindow;
  int64_t found = -1;
  for (int32_t window = 0; window < kStartXRefWindows && found < 0; ++window, n -= kStartXRefWindow) {
    int64_t from = std::max<int64_t>(n, 0);
    for (;;) {
      if (in.Seek(from) != 0) SerializeFailure("ioerror");
      int64_t at = in.Find(kKeyword, keywordLength);
      if (at < 0) break;
      // Only a keyword at the start of a line counts.
      if (at > 0 && in.Seek(at - 1) == 0) {
        char before[10];
        if (in.Read(before, sizeof before) > 0 && (before[0] == '\r' || before[0] == '\n')) {
          found = at;
          break;
        }
      }
      from = at + 1;
    }
    if (n <= 0) break;  // every later window would search the same bytes
  }
  if (found < 0) SerializeFailure("Cannot find startxref");
  if (in.Seek(found + keywordLength) != 0) SerializeFailure("ioerror");
  char token[StreamLoad::kTokenSize];
  if (!in.GetToken(token, sizeof token)) SerializeFailure("ioerror");
  int64_t offset = DecimalOffset(token);
  if (offset < 0 || in.Seek(offset) != 0) SerializeFailure("ioerror");
  lastXRefOffset_ = offset;
}

}  // namespace koyo
