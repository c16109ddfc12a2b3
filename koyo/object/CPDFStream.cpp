#include "koyo/object/CPDFStream.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "koyo/object/CPDFArray.h"
#include "koyo/object/CPDFException.h"
#include "koyo/object/CPDFInt.h"
#include "koyo/object/CPDFName.h"
#include "koyo/object/ObjectReader.h"
#include "koyo/object/CPDFNumber.h"
#include "koyo/object/FileLoad.h"
#include "koyo/object/ObjectCipher.h"
#include "koyo/object/ObjectTable.h"
#include "koyo/object/StreamLoad.h"
#include "koyo/object/StrLoad.h"

namespace koyo {

namespace {

constexpr const char* kModule = "CPDFStream";
constexpr const char* kSerialize = "Serialize";
constexpr char kEndStream[] = "endstream";
constexpr int32_t kEndStreamLength = 9;

[[noreturn]] void FailIO() { ThrowPDF(kModule, kSerialize, CPDFException::kInvalidFormat, "ioerror"); }

// PDF integers are 32-bit: sizes beyond that are held at the limit.
int32_t ClampToInt32(int64_t n) { return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n); }

// True when the body can end at position at: "endstream" starting right there
// as a whole token, and its object closing after it (ReadObjectEnd). Moves
// the input.
bool EndsAt(StreamLoad& in, int64_t at) {
  char token[StreamLoad::kTokenSize];
  return in.Seek(at) == 0 && in.Peek() == kEndStream[0] && in.GetToken(token, sizeof token) &&
         std::strcmp(token, kEndStream) == 0 && ReadObjectEnd(in, token, sizeof token, false);
}

// The first position at or after from where the body can end, or -1 when the
// input has none (or cannot be read).
int64_t FindEnd(StreamLoad& in, int64_t from) {
  for (;;) {
    if (in.Seek(from) != 0) return -1;
    int64_t at = in.Find(kEndStream, kEndStreamLength);
    if (at < 0) return -1;
    if (EndsAt(in, at)) return at;
    from = at + kEndStreamLength;  // keep looking after this occurrence
  }
}

// The byte count the dictionary declares, or -1 when it has no usable Length.
// An indirect Length is loaded through doc (which NormalizeEntries does in any
// case) unless the document is writing itself out.
int64_t DeclaredLength(ObjectTable* doc, const CPDFDict& dict) {
  auto entry = dict.FindKey("Length");
  if (entry == dict.end() || !entry->value) return -1;
  const CPDFObject* value = nullptr;
  if (entry->value->IsObject()) {
    value = static_cast<const CPDFObject*>(entry->value);
  } else if (doc && !doc->IsFlushing()) {
    value = dict.GetValue(doc, "Length");
  }
  if (!value || !value->IsDefined() || !value->IsType(CPDFObject::kAnyNumber)) return -1;
  int32_t n = static_cast<const CPDFNumber*>(value)->GetInt();
  return n < 0 ? -1 : n;
}

// How many of the length bytes at start of an encrypted body are data: the
// line end before "endstream" is not, and decrypted it would turn into a
// byte of garbage. Length is taken when it leaves only line-end bytes over;
// otherwise, for a block cipher, line ends are cut while the count is no
// whole number of blocks.
int64_t EncryptedLength(StreamLoad& in, ObjectTable* doc, const CPDFDict& dict, int64_t start, int64_t length,
                        int32_t blockSize) {
  const int64_t mark = in.Tell();
  char tail[2] = {0, 0};
  const int64_t tailLength = length < 2 ? length : 2;
  if (tailLength > 0 && (in.Seek(start + length - tailLength) != 0 || in.Read(tail, tailLength) != tailLength)) {
    FailIO();
  }
  if (mark >= 0) in.Seek(mark);
  auto isEnd = [](char c) { return c == '\r' || c == '\n'; };
  int64_t declared = DeclaredLength(doc, dict);
  if (declared >= length - tailLength && declared <= length) {
    bool onlyEnds = true;
    for (int64_t i = declared; i < length; ++i) onlyEnds = onlyEnds && isEnd(tail[i - (length - tailLength)]);
    if (onlyEnds) return declared;
  }
  int64_t n = length;
  if (blockSize <= 1) return n;
  for (int64_t i = tailLength - 1; i >= 0 && n % blockSize != 0 && isEnd(tail[i]); --i) --n;
  return n;
}

}  // namespace

void CPDFStream::ReadDecrypted(StreamLoad& in, const ObjectKey& key, const CPDFDict& dict, int64_t start,
                               int64_t length) {
  std::unique_ptr<ObjectCipher> cipher = key.NewStreamCipher(dict);
  if (!cipher) ThrowPDF(kModule, kSerialize, CPDFException::kInternal, "ObjectCipher::SetKey()");
  if (!cipher->Start(false)) ThrowPDF(kModule, kSerialize, CPDFException::kInternal, "ObjectCipher::Crypt()");
  length = EncryptedLength(in, doc_, dict, start, length, cipher->BlockSize());
  if (in.Seek(start) != 0) FailIO();
  std::vector<char> block(kBlockSize);
  std::string plain;
  auto keep = [&] {
    if (!plain.empty() && !data_->Append(plain.data(), static_cast<int64_t>(plain.size()))) {
      ThrowPDF(kModule, kSerialize, CPDFException::kInternal, "TempHugeString::Append()");
    }
    plain.clear();
  };
  for (int64_t done = 0; done < length;) {
    int64_t want = length - done < kBlockSize ? length - done : kBlockSize;
    if (in.Read(block.data(), want) != want) FailIO();
    if (!cipher->Update(block.data(), want, plain)) {
      ThrowPDF(kModule, kSerialize, CPDFException::kInternal, "ObjectCipher::Crypt()");
    }
    keep();
    done += want;
  }
  if (!cipher->Finish(plain)) ThrowPDF(kModule, kSerialize, CPDFException::kInvalidFormat, "invalid encrypted data");
  keep();
}

CPDFStream::CPDFStream(ObjectTable* doc)
    : CPDFDict(kStream), doc_(doc), data_(std::make_unique<TempHugeString<char>>()) {}

CPDFStream::~CPDFStream() = default;

void CPDFStream::Settle() const {
  const char* path = doc_ ? doc_->FilePath() : nullptr;
  FileLoad file;
  // An earlier end lies inside the window, with its "endobj" a little after:
  // what follows further on is not read (a page's content would otherwise
  // bring in the image stored after it). An end whose "endobj" comes later
  // than the slack is not taken; Length's end was checked when the stream
  // was read.
  const int64_t window = fileLength_ + kSettleSlack;
  const int32_t buffer = static_cast<int32_t>(std::min<int64_t>(kSettleBufferSize, window));
  if (!path || !*path || !file.Open(path, "rb", fileOffset_, window, buffer)) return;
  int64_t end = FindEnd(file, 0);
  // No end, or one past the window: the file changed since the object was
  // read; the window stays as it is and reading its bytes decides.
  if (end >= 0 && end < fileLength_) fileLength_ = end;
  unsettled_ = false;
}

bool CPDFStream::LoadSettling() const {
  // The window and the slack after it are read in one go and searched in
  // memory, as Settle searches the file: through the document's open file
  // where it has one, else through a file opened here. The buffer is not
  // cleared first: every byte used is read into it.
  const int64_t want = fileLength_ + kSettleSlack;
  std::unique_ptr<char[]> bytes(new char[static_cast<size_t>(want)]);
  int64_t size = doc_ ? doc_->ReadFileBytes(fileOffset_, bytes.get(), want) : -1;
  if (size < 0) {
    const char* path = doc_ ? doc_->FilePath() : nullptr;
    FileLoad file;
    if (!path || !*path || !file.Open(path, "rb", fileOffset_, want)) return false;
    size = file.Size();
    if (file.ReadBlock(bytes.get(), size) < size) return false;
  }
  if (size < fileLength_) return false;
  StrLoad in;
  if (!in.Open(bytes.get(), size)) return false;
  const int64_t end = FindEnd(in, 0);
  const int64_t length = end >= 0 && end < fileLength_ ? end : fileLength_;
  if (length == 0) {
    data_->Clear();
  } else if (!data_->Truncate(length)) {
    return false;
  } else {
    std::memcpy(data_->Data(), bytes.get(), static_cast<size_t>(length));
  }
  fileLength_ = length;
  unsettled_ = false;
  DropWindow();
  return true;
}

bool CPDFStream::LoadData() const {
  if (!InFile()) return true;
  // A small body is read once with what follows it and settled in memory;
  // a large one is settled in the file first, then read into place.
  if (unsettled_ && fileLength_ <= kSettleInMemory && LoadSettling()) return true;
  SettleWindow();
  const char* path = doc_ ? doc_->FilePath() : nullptr;
  if (!path || !*path) {
    data_->Clear();
    return false;
  }
  if (fileLength_ > 0 && !data_->Truncate(fileLength_)) {
    data_->Clear();
    return false;
  }
  if (fileLength_ == 0) data_->Clear();
  FileLoad file;
  if (!file.Open(path, "rb", fileOffset_, fileLength_) || file.Size() < fileLength_ ||
      (fileLength_ > 0 && file.ReadBlock(data_->Data(), fileLength_) < fileLength_)) {
    data_->Clear();
    return false;
  }
  DropWindow();
  return true;
}

const char* CPDFStream::GetData() const {
  if (!LoadData()) return nullptr;
  return data_->c_str();
}

int64_t CPDFStream::GetSize() const {
  if (!LoadData()) return 0;
  return data_->Length();
}

void CPDFStream::SetFileWindow(int64_t offset, int64_t length) {
  data_->Clear();
  fileOffset_ = offset;
  fileLength_ = length;
  unsettled_ = false;
}

bool CPDFStream::UpdateLength(int64_t n) {
  CPDFObjRef ref;
  CPDFObject* length = GetValue(doc_, "Length", &ref);
  if (length && length->IsType(kAnyNumber)) {
    if (doc_ && ref.IsValid() && !doc_->UpdateObj(ref)) return false;
    static_cast<CPDFNumber*>(length)->SetBoth(ClampToInt32(n), static_cast<float>(n));
    return true;
  }
  // No usable Length: a direct integer takes the place of whatever was there.
  auto* value = new (std::nothrow) CPDFInt(ClampToInt32(n));
  return value && Set_Length(value);
}

void CPDFStream::Append(const char* bytes, int64_t length) {
  LoadData();
  if (!bytes || length <= 0) return;
  if (!UpdateLength(data_->Length() + length)) return;
  data_->Append(bytes, length);
}

void CPDFStream::Append(int64_t count, char byte) {
  LoadData();
  if (count <= 0) return;
  if (!UpdateLength(data_->Length() + count)) return;
  data_->Append(count, byte);
}

void CPDFStream::SetData(const char* bytes, int64_t length) {
  if (!bytes || length < 0) length = 0;
  if (!UpdateLength(length)) return;
  DropWindow();
  data_->Assign(bytes, length);
}

void CPDFStream::SetData(int64_t count, char byte) {
  if (count < 0) count = 0;
  if (!UpdateLength(count)) return;
  DropWindow();
  data_->Clear();
  data_->Append(count, byte);
}

void CPDFStream::Insert(int64_t position, const char* bytes, int64_t length) {
  if (!bytes || length <= 0 || position < -1) return;
  LoadData();
  if (!UpdateLength(data_->Length() + length)) return;
  data_->Insert(position, bytes, length);
}

void CPDFStream::Clear() {
  Entries::Clear();
  DropWindow();
  data_->Clear();
}

CPDFObject* CPDFStream::Get_Length(CPDFObjRef* ref) const { return GetValue(doc_, "Length", ref); }
bool CPDFStream::Set_Length(CPDFObject* value, bool indirect, CPDFObjRef* ref) {
  return SetValue(doc_, "Length", value, indirect, ref);
}
CPDFObject* CPDFStream::Get_Filter(CPDFObjRef* ref) const { return GetValue(doc_, "Filter", ref); }
bool CPDFStream::Set_Filter(CPDFName* value, bool indirect, CPDFObjRef* ref) {
  return SetValue(doc_, "Filter", value, indirect, ref);
}
bool CPDFStream::Set_Filter(CPDFArray* value, bool indirect, CPDFObjRef* ref) {
  return SetValue(doc_, "Filter", value, indirect, ref);
}
CPDFObject* CPDFStream::Get_DecodeParms(CPDFObjRef* ref) const { return GetValue(doc_, "DecodeParms", ref); }
bool CPDFStream::Set_DecodeParms(CPDFDict* value, bool indirect, CPDFObjRef* ref) {
  return SetValue(doc_, "DecodeParms", value, indirect, ref);
}
bool CPDFStream::Set_DecodeParms(CPDFArray* value, bool indirect, CPDFObjRef* ref) {
  return SetValue(doc_, "DecodeParms", value, indirect, ref);
}
CPDFObject* CPDFStream::Get_F(CPDFObjRef* ref) const { return GetValue(doc_, "F", ref); }
bool CPDFStream::Set_F(CPDFObject* value, bool indirect, CPDFObjRef* ref) {
  return SetValue(doc_, "F", value, indirect, ref);
}

bool CPDFStream::CopyInto(CPDFObject* target, CopyContext& context, ObjectTable* targetDoc,
                          ObjectTable* sourceDoc, bool) const {
  auto* copy = dynamic_cast<CPDFStream*>(target);
  if (!copy) return false;
  if (!CPDFDict::CopyInto(target, context, targetDoc, sourceDoc, true)) return false;
  copy->doc_ = targetDoc;
  if (targetDoc == sourceDoc && InFile()) {
    copy->data_->Clear();
    copy->fileOffset_ = fileOffset_;
    copy->fileLength_ = fileLength_;
    copy->unsettled_ = unsettled_;
    return true;
  }
  const char* bytes = GetData();
  if (!bytes) return false;  // the bytes are lost: the copy would be wrong
  int64_t size = data_->Length();
  copy->SetData(bytes, size);
  return copy->data_->Length() == size && !copy->InFile();
}

bool CPDFStream::Adopt(ObjectTable* doc, CPDFObject* other) {
  auto* that = dynamic_cast<CPDFStream*>(other);
  if (!that || that == this) return that == this;
  Entries::Swap(*that);
  std::swap(data_, that->data_);
  std::swap(fileOffset_, that->fileOffset_);
  std::swap(fileLength_, that->fileLength_);
  std::swap(unsettled_, that->unsettled_);
  doc_ = doc;
  return true;
}

std::unique_ptr<CPDFStream> CPDFStream::ReadBody(ObjectTable* doc, StreamLoad& in, const ObjectKey* key,
                                                 std::unique_ptr<CPDFDict> dict) {
  auto stream = std::make_unique<CPDFStream>(doc);
  stream->SetDefined(true);

  char token[StreamLoad::kTokenSize];
  if (!in.GetToken(token, sizeof token)) FailIO();
  if (std::strcmp(token, "stream") != 0) {
    ThrowPDFFormat(kModule, kSerialize, CPDFException::kInvalidFormat, "invalidtoken: %s", token);
  }
  int c = in.Get();
  if (c < 0) FailIO();
  if (c == '\r') {
    int next = in.Peek();
    if (next < 0) FailIO();
    if (next == '\n') in.Get();
  } else if (c != '\n') {
    ThrowPDFFormat(kModule, kSerialize, CPDFException::kInvalidFormat, "invalidtoken: %c", static_cast<char>(c));
  }
  const int64_t start = in.Tell();
  if (start < 0) FailIO();

  const char* path = doc ? doc->FilePath() : nullptr;
  // Encrypted bytes are decrypted into memory; others stay in a file's window.
  const bool inFile = !key && in.Kind() == StreamLoad::kKindFile && path && *path;

  // The body ends at the first "endstream" that closes its object. A body
  // left in the file takes the end Length points at (right after the bytes or
  // after one line end) for now; otherwise, or when there is none, search.
  int64_t end = -1;
  bool unsettled = false;
  if (inFile) {
    int64_t declared = DeclaredLength(doc, *dict);
    if (declared >= 0 && declared <= in.Size() - start) {
      for (int64_t at = start + declared; at <= start + declared + 2 && end < 0; ++at) {
        if (EndsAt(in, at)) end = at;
      }
      unsettled = end > start;  // an empty body has no earlier end
    }
  }
  if (end < 0) end = FindEnd(in, start);
  if (end < 0) FailIO();
  const int64_t length = end - start;

  if (inFile) {
    // The bytes stay in the file until somebody needs them.
    stream->fileOffset_ = static_cast<FileLoad&>(in).WindowStart() + start;
    stream->fileLength_ = length;
    stream->unsettled_ = unsettled;
  } else if (key) {
    stream->ReadDecrypted(in, *key, *dict, start, length);
  } else {
    if (in.Seek(start) != 0) FailIO();
    std::vector<char> block(kBlockSize);
    for (int64_t done = 0; done < length;) {
      int64_t want = length - done < kBlockSize ? length - done : kBlockSize;
      if (in.Read(block.data(), want) != want) FailIO();
      if (!stream->data_->Append(block.data(), want)) {
        ThrowPDF(kModule, kSerialize, CPDFException::kInternal, "TempHugeString::Append()");
      }
      done += want;
    }
  }
  if (in.Seek(end + kEndStreamLength) != 0) FailIO();

  stream->Entries::Swap(*dict);
  dict.reset();

  if (!doc || !doc->IsFlushing()) stream->NormalizeEntries(in);
  return stream;
}

bool CPDFStream::LengthNamesNothing(const CPDFObjRef& ref) const {
  if (!HasKey("Length")) return true;
  // A reference that did not resolve names a free or missing object when
  // its load left no failure behind (a Length that leads back into its own
  // stream does).
  CPDFException* record = doc_ ? doc_->ErrorRecord() : nullptr;
  return ref.IsValid() && record && record->IsEmpty();
}

void CPDFStream::NormalizeEntries(StreamLoad& in) {
  const int64_t mark = in.Tell();
  try {
    CPDFObjRef ref;
    CPDFObject* length = GetValue(doc_, "Length", &ref);
    if (!length && !LengthNamesNothing(ref)) throw CPDFException(kModule, kSerialize, CPDFException::kInternal, "");
    if (!length) {
      // No Length, or one naming no object: readers take the body up to its
      // "endstream", which is what was read, and so does the stream.
      const int64_t found = InFile() ? fileLength_ : data_->Length();
      if (!Insert("Length", new CPDFInt(ClampToInt32(found)))) {
        throw CPDFException(kModule, kSerialize, CPDFException::kInternal, "");
      }
    } else if (length->IsDefined() && length->GetType() == kNumber) {
      auto* number = static_cast<CPDFNumber*>(length);
      auto value = std::make_unique<CPDFInt>();
      value->SetBoth(number->GetInt(), number->GetReal());
      if (ref.IsValid()) {
        CPDFObjRef made;
        if (!doc_ || !doc_->RegistObj(value.get(), &ref, &made)) {
          throw CPDFException(kModule, kSerialize, CPDFException::kInternal, "");
        }
        value.release();  // the document owns it now
      } else if (!Insert("Length", value.release())) {
        throw CPDFException(kModule, kSerialize, CPDFException::kInternal, "");
      }
    }

    CPDFObjRef fileRef;
    CPDFObject* file = GetValue(doc_, "F", &fileRef);
    if (doc_ && file && file->IsDefined() && file->IsType(kDict)) {
      std::unique_ptr<CPDFObject> typed(doc_->MakeFileSpec(static_cast<CPDFDict&>(*file)));
      if (typed) {
        if (fileRef.IsValid()) {
          CPDFObjRef made;
          if (!doc_->RegistObj(typed.get(), &fileRef, &made)) {
            throw CPDFException(kModule, kSerialize, CPDFException::kInternal, "");
          }
          typed.release();
        } else if (!Insert("F", typed.release())) {
          throw CPDFException(kModule, kSerialize, CPDFException::kInternal, "");
        }
      }
    }
  } catch (...) {
    throw CPDFException(kModule, kSerialize, CPDFException::kInternal, "");
  }
  in.Seek(mark);
}

}  // namespace koyo
