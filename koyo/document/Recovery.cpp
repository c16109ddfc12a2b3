// Reading a damaged file by what is in it: when its cross-reference sections
// or trailer cannot be read, or do not lead to the catalog, the file is
// searched once, front to back, for "num gen obj" headers (the last one of a
// number wins, as a later update would) and for trailers; the objects of the
// object streams found are added, and the result is one section whose
// trailer names the catalog. Stream bodies are stepped over, so that text
// inside them is not taken for objects (a stream without its end keyword
// hides nothing after it). A stream whose end keyword was lost runs on to a
// later stream's and hides the objects between: when no catalog with its
// page tree is found, the headers inside the bodies stepped over are taken
// too, under numbers found nowhere else. Nothing here loops back into the
// strict reading: a second failure is final.
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "koyo/document/CPDFDoc.h"
#include "koyo/document/CPDFHintStream.h"
#include "koyo/document/CPDFLineaParams.h"
#include "koyo/object/Boundary.h"
#include "koyo/object/CPDFException.h"
#include "koyo/object/CPDFInt.h"
#include "koyo/object/CPDFName.h"
#include "koyo/object/CPDFStream.h"
#include "koyo/object/CharClass.h"
#include "koyo/object/FileLoad.h"
#include "koyo/object/ObjectReader.h"
#include "koyo/object/StrLoad.h"
#include "koyo/structure/StructVerify.h"

namespace koyo {

namespace {

constexpr const char* kDoc = "CPDFDoc";
// How far past an object's header its dictionary is looked at for its type.
constexpr size_t kTypeWindow = 1024;

[[noreturn]] void Fail(const char* factor) { ThrowPDF(kDoc, "Recover", CPDFException::kInvalidFormat, factor); }

// Erasing an entry leaves its value to the caller: it is destroyed here.
void RemoveEntry(CPDFDict& dict, const char* key) {
  auto it = dict.FindKey(key);
  if (it == dict.end()) return;
  CPDFDict::DeleteAtom(&it->value);
  dict.Erase(it);
}

}  // namespace

// What the search found.
struct RecoveryFindings {
  struct Object {
    int32_t generation = 0;
    int64_t offset = 0;
    bool objectStream = false;
    bool catalog = false;
    bool xrefStream = false;
  };
  std::map<int32_t, Object> objects;
  std::vector<int64_t> trailers;  // where the dictionary after "trailer" starts
  std::vector<std::pair<size_t, size_t>> bodies;  // stream bodies stepped over: start, end
  // The highest number a "num gen R" outside stream bodies names (up to
  // kHighestNamed): new objects are numbered above it, so that a reference
  // to an object the search did not find never comes to name one of them.
  int32_t highestNamed = 0;
};

namespace {

using FoundObject = RecoveryFindings::Object;

bool Boundary(const std::string& d, size_t at) {
  return at >= d.size() || IsPdfWhite(static_cast<unsigned char>(d[at])) || IsPdfDelimiter(static_cast<unsigned char>(d[at]));
}

bool StartsWith(const std::string& d, size_t at, const char* word) {
  size_t n = std::strlen(word);
  return at + n <= d.size() && d.compare(at, n, word) == 0;
}

// Digits at p; their end goes to end. False without a digit or beyond the
// object-number range.
bool Digits(const std::string& d, size_t p, size_t& end, int64_t& value) {
  value = 0;
  end = p;
  while (end < d.size() && IsDecimalDigit(static_cast<unsigned char>(d[end]))) {
    value = value * 10 + (d[end] - '0');
    if (value > INT32_MAX) return false;
    ++end;
  }
  return end > p;
}

size_t SkipWhite(const std::string& d, size_t p) {
  while (p < d.size() && IsPdfWhite(static_cast<unsigned char>(d[p]))) ++p;
  return p;
}

// "num gen " at p, white space after each: where the word after them starts
// goes to next.
bool NumberAndGeneration(const std::string& d, size_t p, int64_t& num, int64_t& gen, size_t& next) {
  size_t q = 0;
  if (!Digits(d, p, q, num) || q == d.size() || !IsPdfWhite(static_cast<unsigned char>(d[q]))) return false;
  size_t r = SkipWhite(d, q);
  if (!Digits(d, r, q, gen) || gen > 65535) return false;
  next = SkipWhite(d, q);
  return next != q;
}

// "num gen obj" at p; its end goes to end.
bool ObjectHeader(const std::string& d, size_t p, int64_t& num, int64_t& gen, size_t& end) {
  size_t r = 0;
  if (!NumberAndGeneration(d, p, num, gen, r) || !StartsWith(d, r, "obj") || !Boundary(d, r + 3)) return false;
  end = r + 3;
  return num > 0;
}

// The highest object number a reference is taken to name when new numbers
// are chosen: the largest number the format lets a writer use.
constexpr int64_t kHighestNamed = 8388607;

// "num gen R" at p: num goes to highest when it is larger.
void NoteReference(const std::string& d, size_t p, int32_t& highest) {
  int64_t num = 0;
  int64_t gen = 0;
  size_t r = 0;
  if (!NumberAndGeneration(d, p, num, gen, r) || r >= d.size() || d[r] != 'R' || !Boundary(d, r + 1)) return;
  if (num > highest && num <= kHighestNamed) highest = static_cast<int32_t>(num);
}

// What the start of an object's text says about it.
void LookAtType(const std::string& d, size_t from, FoundObject& found) {
  size_t to = std::min(d.size(), from + kTypeWindow);
  size_t stream = d.find("stream", from);
  if (stream != std::string::npos && stream < to) to = stream;
  std::string head = d.substr(from, to - from);
  head.erase(std::remove_if(head.begin(), head.end(), [](char c) { return IsPdfWhite(static_cast<unsigned char>(c)); }),
             head.end());
  found.objectStream = head.find("/Type/ObjStm") != std::string::npos;
  found.xrefStream = head.find("/Type/XRef") != std::string::npos;
  found.catalog = head.find("/Type/Catalog") != std::string::npos;
}

// At i, a digit at the start of a word: a "num gen obj" header goes into
// objects (replacing an earlier one of its number) and i moves past it, or i
// moves past the digits.
void TakeHeader(const std::string& d, size_t& i, std::map<int32_t, FoundObject>& objects) {
  int64_t num = 0;
  int64_t gen = 0;
  size_t end = 0;
  if (ObjectHeader(d, i, num, gen, end)) {
    FoundObject& o = objects[static_cast<int32_t>(num)];
    o = FoundObject{};
    o.generation = static_cast<int32_t>(gen);
    o.offset = static_cast<int64_t>(i);
    LookAtType(d, end, o);
    i = end;
    return;
  }
  while (i < d.size() && IsDecimalDigit(static_cast<unsigned char>(d[i]))) ++i;
}

RecoveryFindings Scan(const std::string& d) {
  RecoveryFindings f;
  size_t i = 0;
  while (i < d.size()) {
    unsigned char c = static_cast<unsigned char>(d[i]);
    bool atStart = i == 0 || Boundary(d, i - 1);
    if (atStart && IsDecimalDigit(c)) {
      NoteReference(d, i, f.highestNamed);
      TakeHeader(d, i, f.objects);
      continue;
    }
    if (atStart && c == 's' && StartsWith(d, i, "stream") && i + 6 < d.size() && (d[i + 6] == '\r' || d[i + 6] == '\n')) {
      // A stream without its end keyword hides nothing: the objects after
      // it (an update appended to a cut file, say) are still looked for.
      size_t end = d.find("endstream", i + 6);
      if (end != std::string::npos) f.bodies.emplace_back(i + 6, end);
      i = end == std::string::npos ? i + 6 : end + 9;
      continue;
    }
    if (atStart && c == 't' && StartsWith(d, i, "trailer") && Boundary(d, i + 7)) {
      f.trailers.push_back(static_cast<int64_t>(i + 7));
      i += 7;
      continue;
    }
    ++i;
  }
  return f;
}

// Adds the objects whose headers lie inside the stream bodies stepped over,
// under numbers found nowhere else.
void TakeHidden(const std::string& d, RecoveryFindings& f) {
  std::map<int32_t, FoundObject> hidden;
  for (const auto& [from, to] : f.bodies) {
    for (size_t i = from; i < to;) {
      if (IsDecimalDigit(static_cast<unsigned char>(d[i])) && (i == from || Boundary(d, i - 1))) {
        TakeHeader(d, i, hidden);
      } else {
        ++i;
      }
    }
  }
  for (const auto& [number, o] : hidden) f.objects.emplace(number, o);
}

}  // namespace

bool CPDFDoc::Recover(const char* password) {
  // Everything the strict reading left behind goes; the header stays.
  linearized_ = 0;
  lineaParams_.reset();
  hintStream_.reset();
  error_.Clear();
  try {
    RecoverIn();
    recovered_ = true;
    CheckEncryption(password);
    ForgetKeylessObjects();
    CheckRoot();
  } catch (const CPDFException& failure) {
    if (error_.IsEmpty()) error_ = failure;
    return false;
  }
  return true;
}

// The search reads objects (and object streams) before it knows whether the
// file is encrypted, so it read them without their keys: their strings and
// stream bodies as stored, an object stream's members from its encrypted
// bytes or, spliced in, from plain ones. In an encrypted file all of them but
// the Encrypt dictionary are read again, with their keys, as every later
// open reads them: an object that only the keyless reading gave must not read
// in this open alone and then fail in the update's.
void CPDFDoc::ForgetKeylessObjects() {
  if (!IsEncrypted() || bodies_.empty()) return;
  objectStreams_.clear();
  CPDFBody& body = *bodies_.back();
  std::vector<CPDFObjRef> loaded;
  for (const auto& [number, slot] : body.GetSlots()) {
    if (slot.obj && !(encryptRef_.IsValid() && slot.ref == encryptRef_)) loaded.push_back(slot.ref);
  }
  for (const CPDFObjRef& ref : loaded) body.DeleteObj(ref);
}

void CPDFDoc::RecoverIn() {
  std::string bytes;
  const int64_t size = input_->Size();
  if (size <= 0 || input_->Seek(0) != 0) Fail("ioerror");
  bytes.resize(static_cast<size_t>(size));
  if (input_->Read(bytes.data(), size) != size) Fail("ioerror");
  RecoveryFindings found = Scan(bytes);
  // A second pass, with the objects hidden in stream bodies, only when the
  // first finds no catalog and its page tree; it takes a catalog whose page
  // tree cannot be read (that is mended when the pages are asked for).
  bool last = false;
  searchingCatalog_ = true;
  while (!RecoverFrom(bytes, found, last)) {
    if (last) Fail(found.objects.empty() ? "no objects found" : "no document catalog found");
    TakeHidden(bytes, found);
    last = true;
  }
  searchingCatalog_ = false;
  CPDFXRef& section = *xrefs_.back();
  if (found.highestNamed > section.Count()) {
    section.Resize(found.highestNamed);
    bodies_.back()->Resize(section.Count());
  }
  if (section.Count() >= INT32_MAX) Fail("an object number beyond the 32-bit range");
  trailers_.back()->GetDict().Insert("Size", new CPDFInt(section.Count() + 1));
  error_.Clear();
  AddUpdateSection("Open");
}

bool CPDFDoc::RecoverFrom(const std::string& bytes, const RecoveryFindings& found, bool last) {
  trailers_.clear();
  bodies_.clear();
  xrefs_.clear();
  stored_.reset();
  loading_.clear();
  objectStreams_.clear();
  if (found.objects.empty()) return false;

  auto body = std::make_unique<CPDFBody>();
  body->Realize(this);
  auto xref = std::make_unique<CPDFXRef>();
  xref->Realize(this);
  const int32_t highest = found.objects.rbegin()->first;
  xref->Resize(highest);
  for (const auto& [number, o] : found.objects) {
    XRefEntry e;
    e.objNum = number;
    e.genNum = o.generation;
    e.offset = o.offset;
    e.inUse = 1;
    xref->SetEntry(e);
  }
  body->Resize(xref->Count());
  bodies_.push_back(std::move(body));
  xrefs_.push_back(std::move(xref));
  auto trailer = std::make_unique<CPDFTrailer>();
  trailer->Realize(this);
  trailers_.push_back(std::move(trailer));
  stored_ = std::make_unique<CPDFXRef>();
  stored_->Create(this, nullptr);

  CPDFXRef& section = *xrefs_.back();
  // The objects kept in the object streams found, unless found on their own.
  for (const auto& [number, o] : found.objects) {
    if (!o.objectStream) continue;
    try {
      const ObjectStreamData& members = ObjectStreamIn(number);
      for (size_t k = 0; k < members.objects.size(); ++k) {
        const int32_t member = members.objects[k].number;
        if (found.objects.count(member) || section.GetEntry(member)) continue;
        if (member > section.Count()) section.Resize(member);
        XRefEntry e;
        e.objNum = member;
        e.offset = static_cast<int64_t>(k);
        e.inUse = 1;
        e.stream = number;
        section.SetEntry(e);
      }
    } catch (const CPDFException&) {
      // An object stream that cannot be read adds nothing.
    }
  }
  bodies_.back()->Resize(section.Count());
  error_.Clear();

  CPDFDict& dict = trailers_.back()->GetDict();
  std::vector<CPDFObjRef> xrefStreams;
  for (const auto& [number, o] : found.objects) {
    if (o.xrefStream) xrefStreams.emplace_back(number, o.generation);
  }
  TakeRecoveredTrailer(bytes, found.trailers, xrefStreams, dict);
  if (!RootIsCatalog(dict)) {
    // The last object that says it is the catalog.
    RemoveEntry(dict, "Root");
    for (auto it = found.objects.rbegin(); it != found.objects.rend(); ++it) {
      if (!it->second.catalog) continue;
      dict.Insert("Root", new CPDFObjRef(it->first, it->second.generation));
      if (RootIsCatalog(dict)) break;
    }
    if (!RootIsCatalog(dict)) return false;
  }
  return last || PagesReadable(dict);
}

void CPDFDoc::TakeRecoveredTrailer(const std::string& bytes, const std::vector<int64_t>& positions,
                                   const std::vector<CPDFObjRef>& xrefStreams, CPDFDict& dict) {
  // The newest trailer that names a catalog, by position in the file;
  // cross-reference streams count too.
  std::vector<std::pair<int64_t, std::unique_ptr<CPDFDict>>> read;
  std::vector<std::pair<int64_t, const CPDFDict*>> candidates;
  for (int64_t at : positions) {
    StrLoad in;
    in.Open(bytes.data() + at, static_cast<int64_t>(bytes.size()) - at);
    auto trailer = std::make_unique<CPDFDict>();
    try {
      // "trailer" is followed by a line end (or any white space) as a rule.
      in.SkipWhiteAndComments();
      ReadDict(*trailer, this, in, nullptr);
      candidates.push_back({at, trailer.get()});
      read.push_back({at, std::move(trailer)});
    } catch (const CPDFException&) {
      // A trailer cut short names nothing.
    }
  }
  for (const CPDFObjRef& ref : xrefStreams) {
    const XRefEntry* e = xrefs_.back()->GetEntry(ref.GetObjNum());
    try {
      if (auto* stream = dynamic_cast<CPDFStream*>(GetObjIn(ref)); stream && e) candidates.push_back({e->offset, stream});
    } catch (const CPDFException&) {
    }
  }
  std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const CPDFDict* chosen = nullptr;
  for (auto it = candidates.rbegin(); it != candidates.rend() && !chosen; ++it) {
    if (it->second->HasKey("Root")) chosen = it->second;
  }
  if (!chosen) return;
  for (const char* key : {"Root", "Info", "ID", "Encrypt"}) {
    auto entry = chosen->FindKey(key);
    if (entry == chosen->end() || !entry->value) continue;
    CPDFAtom* copy = CPDFTrailer::CopyKeepingReferences(entry->value);
    if (copy) dict.Insert(key, copy);
  }
}

std::unique_ptr<CPDFObject> CPDFDoc::LoadOrRelocate(const CPDFObjRef& ref, XRefEntry& entry) {
  try {
    return LoadObjIn(ref, entry.offset);
  } catch (const CPDFException& failure) {
    // Only an object that is not where its entry says is looked for; one
    // that is there and cannot be read stays a failure.
    if (!recoverDamaged_ || recovered_ || failure.Module != kDoc || failure.Method != "LoadObj") throw;
    const int64_t at = FoundOffset(ref);
    if (at < 0 || at == entry.offset) throw;
    std::unique_ptr<CPDFObject> obj = LoadObjIn(ref, at);
    entry.offset = at;
    relocated_[ref.GetObjNum()] = entry;
    error_.Clear();
    return obj;
  }
}

int64_t CPDFDoc::FoundOffset(const CPDFObjRef& ref) {
  if (!searched_) {
    searched_ = true;
    const int64_t size = input_ ? input_->Size() : -1;
    std::string bytes;
    // An object being read around this one goes on from where it was.
    const int64_t position = input_ ? input_->Tell() : -1;
    if (size > 0 && input_->Seek(0) == 0) {
      bytes.resize(static_cast<size_t>(size));
      if (input_->Read(bytes.data(), size) != size) bytes.clear();
    }
    if (position >= 0) input_->Seek(position);
    for (const auto& [number, o] : Scan(bytes).objects) found_[number] = {o.generation, o.offset};
  }
  auto it = found_.find(ref.GetObjNum());
  if (it == found_.end() || it->second.first != ref.GetGenNum()) return -1;
  return it->second.second;
}

bool CPDFDoc::PagesReadable(const CPDFDict& dict) {
  try {
    CPDFObject* root = dict.GetValue(this, "Root");
    auto* catalog = dynamic_cast<CPDFDict*>(root);
    const bool readable = catalog && dynamic_cast<CPDFDict*>(catalog->GetValue(this, "Pages"));
    error_.Clear();
    return readable;
  } catch (const CPDFException&) {
    error_.Clear();
    return false;
  }
}

bool CPDFDoc::RootIsCatalog(const CPDFDict& dict) {
  auto entry = dict.FindKey("Root");
  if (entry == dict.end() || !entry->value) return false;
  try {
    // A catalog written into the trailer itself is one too.
    CPDFObject* root = entry->value->IsReference() ? GetObjIn(*static_cast<CPDFObjRef*>(entry->value))
                                                   : static_cast<CPDFObject*>(entry->value);
    return root && root->GetType() == CPDFObject::kDict && static_cast<CPDFDict*>(root)->HasKey("Pages");
  } catch (const CPDFException&) {
    return false;
  }
}

}  // namespace koyo
