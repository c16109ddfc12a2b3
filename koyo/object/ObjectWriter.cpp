/*
 * Turns PDF values into PDF syntax on a StreamSave. WriteObject dispatches on each value's type,
 * recursing through arrays and dictionaries with the same object key, and writes references as "n
 * g R". When a key is given, strings and stream bodies are encrypted with a cipher made from it,
 * and a stream's Length entry is written as the encrypted size. Stream bodies come from memory, or
 * are copied from the document's file while they still lie there. Failures throw through ThrowPDF,
 * naming the class and operation.
 */
#include "koyo/object/ObjectWriter.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "koyo/object/CPDFArray.h"
#include "koyo/object/CPDFBool.h"
#include "koyo/object/CPDFDict.h"
#include "koyo/object/CPDFException.h"
#include "koyo/object/CPDFName.h"
#include "koyo/object/CPDFNumber.h"
#include "koyo/object/CPDFObjRef.h"
#include "koyo/object/CPDFStream.h"
#include "koyo/object/CPDFString.h"
#include "koyo/object/FileLoad.h"
#include "koyo/object/ObjectCipher.h"
#include "koyo/object/ObjectTable.h"
#include "koyo/object/StreamSave.h"

namespace koyo {
namespace {

// Uppercase hex digits indexed by a nibble: byte 0xA7 gives 'A' then '7'.
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Bytes that a name holds as themselves: 0x21..0x7E except # % ( ) / < > [ ] { }.
struct PlainNameBytes {
  bool plain[256] = {};
  // Runs at compile time; bytes below 0x21 and from 0x7F up stay false, so a space or a byte such
  // as 0xE9 is always escaped.
  constexpr PlainNameBytes() {
    for (int c = 0x21; c <= 0x7E; ++c) plain[c] = true;
    for (const char* p = "#%()/<>[]{}"; *p; ++p) plain[static_cast<unsigned char>(*p)] = false;
  }
};
constexpr PlainNameBytes kPlainNameBytes;

constexpr bool IsPlainNameByte(unsigned char c) { return kPlainNameBytes.plain[c]; }

// Chunked writes through a small local buffer.
class Encoder {
public:
  // Collects Put bytes and hands them to out in chunks; the destructor flushes, so the last
  // partial chunk is written when the encoder leaves scope.
  explicit Encoder(StreamSave& out) : out_(out) {}
  ~Encoder() { Flush(); }
  void Put(char c) {
    // Flushes only when the 512-byte buffer is full: 1200 bytes go out as writes of 512, 512 and
    // 176.
    if (used_ == sizeof buf_) Flush();
    buf_[used_++] = c;
  }
  void Flush() {
    if (used_) out_.Write(buf_, used_);
    used_ = 0;
  }

private:
  StreamSave& out_;
  char buf_[512];
  int32_t used_ = 0;
};

// The bytes to write for a string: a copy encrypted with a fresh cipher when a
// key is given (its length in length), else the string's own bytes.
const char* StringBytes(const CPDFString& string, const ObjectKey* key, std::string& scratch, int64_t& length) {
  // Starts as the plain length; with a key it is replaced by the ciphertext size, which can
  // differ.
  length = string.Length();
  if (!key) return string.c_str();
  // Each call makes its own cipher from the key; a null cipher is reported as a SetKey failure of
  // kInternal.
  std::unique_ptr<ObjectCipher> cipher = key->NewCipher();
  if (!cipher) ThrowPDF("CPDFString", "Serialize", CPDFException::kInternal, "ObjectCipher::SetKey()");
  if (!CryptBytes(*cipher, true, string.c_str(), length, scratch)) {
    ThrowPDF("CPDFString", "Serialize", CPDFException::kInternal, "ObjectCipher::Crypt()");
  }
  length = static_cast<int64_t>(scratch.size());
  return scratch.data();
}

void WriteString(StreamSave& out, const CPDFString& string, bool literal, const ObjectKey* key) {
  std::string scratch;
  int64_t length = 0;
  const char* bytes = StringBytes(string, key, scratch, length);
  // The literal flag picks the parenthesized form; otherwise every byte goes out as two hex digits
  // between angle brackets.
  if (literal) {
    out.Put('(');
    EncodeLiteralBytes(out, bytes, length);
    out.Put(')');
  } else {
    out.Put('<');
    EncodeHexBytes(out, bytes, length);
    out.Put('>');
  }
}

// With length not negative, the Length entry is written as that number (the
// size of an encrypted stream body).
void WriteDictBody(StreamSave& out, const CPDFDict& dict, const ObjectKey* key, int64_t length = -1) {
  // Each entry goes on its own line as "/Key value", and the closing ">>" follows the last line
  // end.
  out.WriteString("<<").Apply(EndLine);
  for (auto it = dict.begin(); it != dict.end(); ++it) {
    out.Put('/');
    EncodeNameBytes(out, it->key.c_str(), it->key.Length());
    out.Put(' ');
    // Only when a length is passed; a value above INT32_MAX is clamped, so 3000000000 is written
    // as 2147483647.
    if (length >= 0 && std::strcmp(it->key.c_str(), "Length") == 0) {
      out.WriteInt(length > INT32_MAX ? INT32_MAX : static_cast<int32_t>(length));
    } else {
      // Nested values get the same key, so strings inside the dictionary are encrypted too.
      WriteObject(out, it->value, key);
    }
    out.Apply(EndLine);
  }
  out.WriteString(">>");
}

void WriteNumber(StreamSave& out, const CPDFNumber& number) {
  // A number that kept its text as read is written verbatim, so "1.50" stays "1.50".
  if (const std::string* text = number.SourceText()) {
    out.Write(text->data(), static_cast<int64_t>(text->size()));
    return;
  }
  switch (number.GetType()) {
    case CPDFObject::kInt:
      out.WriteInt(number.GetInt());
      break;
    case CPDFObject::kReal:
      out.WriteReal(number.GetReal());
      break;
    default:
      // For a number typed neither int nor real, values within ±32767 go out through WriteReal and
      // all others as integers.
      if (number.GetInt() >= -32767 && number.GetInt() <= 32767) out.WriteReal(number.GetReal());
      else out.WriteInt(number.GetInt());
      break;
  }
}

}  // namespace

void EncodeNameBytes(StreamSave& out, const char* bytes, int64_t length) {
  if (!bytes) return;
  // Runs of plain bytes (most names are nothing else) go out in one write.
  for (int64_t i = 0; i < length;) {
    // Scans the longest run of plain bytes starting at i.
    int64_t run = i;
    while (run < length && IsPlainNameByte(static_cast<unsigned char>(bytes[run]))) ++run;
    out.Write(bytes + i, run - i);
    if (run == length) break;
    const unsigned char c = static_cast<unsigned char>(bytes[run]);
    // A non-plain byte becomes "#" and two hex digits: a space gives "#20", "/" gives "#2F".
    const char escaped[3] = {'#', kHexDigits[c >> 4], kHexDigits[c & 15]};
    out.Write(escaped, 3);
    i = run + 1;
  }
}

void EncodeLiteralBytes(StreamSave& out, const char* bytes, int64_t length) {
  Encoder enc(out);
  // A null pointer writes nothing, whatever the length.
  for (int64_t i = 0; bytes && i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    char escape = 0;
    switch (c) {
      case 0x08: escape = 'b'; break;
      case 0x09: escape = 't'; break;
      case 0x0A: escape = 'n'; break;
      case 0x0C: escape = 'f'; break;
      case 0x0D: escape = 'r'; break;
      case '(':
      case ')':
      // Parentheses and backslash get a backslash in front, so a reader never mistakes them for
      // string delimiters or escapes.
      case '\\': escape = static_cast<char>(c); break;
      default: break;
    }
    if (escape) {
      enc.Put('\\');
      enc.Put(escape);
    } else if (c < 0x20 || c >= 0x7F) {
      enc.Put('\\');
      enc.Put(static_cast<char>('0' + (c >> 6)));
      enc.Put(static_cast<char>('0' + ((c >> 3) & 7)));
      enc.Put(static_cast<char>('0' + (c & 7)));
    } else {
      enc.Put(static_cast<char>(c));
    }
  }
}

void EncodeHexBytes(StreamSave& out, const char* bytes, int64_t length) {
  Encoder enc(out);
  for (int64_t i = 0; bytes && i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    enc.Put(kHexDigits[c >> 4]);
    enc.Put(kHexDigits[c & 15]);
  }
}

void WriteRef(StreamSave& out, const CPDFObjRef& ref) {
  out.WriteInt(ref.GetObjNum()).Put(' ').WriteInt(ref.GetGenNum()).WriteString(" R");
}

void WriteObject(StreamSave& out, const CPDFAtom* atom, const ObjectKey* key) {
  // A missing value is written as the null keyword.
  if (!atom) {
    out.WriteString("null");
    return;
  }
  // References are checked before the cast, since the atom may be a CPDFObjRef rather than a
  // CPDFObject.
  if (atom->IsReference()) {
    WriteRef(out, *static_cast<const CPDFObjRef*>(atom));
    return;
  }
  const auto* obj = static_cast<const CPDFObject*>(atom);
  switch (obj->GetType()) {
    case CPDFObject::kBool:
      out.WriteBool(static_cast<const CPDFBool*>(obj)->GetValue());
      break;
    case CPDFObject::kNumber:
    case CPDFObject::kInt:
    case CPDFObject::kReal:
      WriteNumber(out, *static_cast<const CPDFNumber*>(obj));
      break;
    case CPDFObject::kString: {
      const auto* string = static_cast<const CPDFString*>(obj);
      WriteString(out, *string, string->IsLiteral(), key);
      break;
    }
    case CPDFObject::kText: {
      // Unicode text (marked FE FF) goes out as hexadecimal, other text literally.
      const auto* text = static_cast<const CPDFString*>(obj);
      const auto* b = reinterpret_cast<const unsigned char*>(text->c_str());
      // Needs both marker bytes; text shorter than two bytes is written literally.
      bool unicode = text->Length() >= 2 && b[0] == 0xFE && b[1] == 0xFF;
      WriteString(out, *text, !unicode, key);
      break;
    }
    case CPDFObject::kName: {
      const auto* name = static_cast<const CPDFName*>(obj);
      out.Put('/');
      EncodeNameBytes(out, name->c_str(), name->Length());
      break;
    }
    case CPDFObject::kArray: {
      const auto* array = static_cast<const CPDFArray*>(obj);
      out.Put('[');
      // Elements are separated by single spaces, with none after "[" or before "]".
      for (int32_t i = 0; i < array->Count(); ++i) {
        if (i) out.Put(' ');
        WriteObject(out, array->GetAt(i), key);
      }
      out.Put(']');
      break;
    }
    case CPDFObject::kDict:
      WriteDictBody(out, *static_cast<const CPDFDict*>(obj), key);
      break;
    case CPDFObject::kStream:
      WriteStream(out, *static_cast<const CPDFStream*>(obj), key);
      break;
    case CPDFObject::kNull:
    default:
      out.WriteString("null");
      break;
  }
}

// The stream's bytes encrypted in a copy with a cipher of key; throws when
// they cannot be.
std::string EncryptedBody(const CPDFStream& stream, const ObjectKey& key) {
  // When the data pointer is null, size is 0, so no bytes reach Update and the body holds only
  // what Finish gives.
  const char* data = stream.GetData();  // null: the bytes could not be loaded
  const int64_t size = data ? stream.GetSize() : 0;
  std::unique_ptr<ObjectCipher> cipher = key.NewStreamCipher(stream);
  if (!cipher) ThrowPDF("CPDFStream", "Serialize", CPDFException::kInternal, "ObjectCipher::SetKey()");
  std::string body;
  // Start(true) selects encryption; the body is fed in kBlockSize pieces (2.5 blocks take three
  // Update calls), and the loop stops at the first failure.
  bool ok = cipher->Start(true);
  const int64_t block = CPDFStream::kBlockSize;
  for (int64_t done = 0; ok && done < size; done += block) {
    ok = cipher->Update(data + done, std::min(block, size - done), body);
  }
  if (!ok || !cipher->Finish(body)) {
    ThrowPDF("CPDFStream", "Serialize", CPDFException::kInternal, "ObjectCipher::Crypt()");
  }
  return body;
}

void WriteStream(StreamSave& out, const CPDFStream& stream, const ObjectKey* key) {
  if (key) {
    // Length counts the bytes as written, which a block cipher makes longer.
    const std::string body = EncryptedBody(stream, *key);
    WriteDictBody(out, stream, key, static_cast<int64_t>(body.size()));
    // The keyword is always followed by CR LF, before the body.
    out.Apply(EndLine).WriteString("stream\r\n");
    out.Write(body.data(), static_cast<int64_t>(body.size()));
    // A line end is added before "endstream" only when the body does not already end with CR or
    // LF.
    if (!body.empty() && body.back() != '\r' && body.back() != '\n') out.Apply(EndLine);
    out.WriteString("endstream");
    return;
  }
  WriteDictBody(out, stream, key);
  out.Apply(EndLine).WriteString("stream\r\n");
  const int64_t block = CPDFStream::kBlockSize;
  // The body has not been loaded and still lies in the document's file.
  if (stream.InFile()) {
    // Copied from the document's file as it stands there, line end included.
    const char* path = stream.GetDoc() ? stream.GetDoc()->FilePath() : nullptr;
    FileLoad file;
    // Throws kRuntimeLibrary when there is no path, the open fails, or the file holds fewer bytes
    // than the stream's recorded length; the detail is "no file" only when the path is missing.
    if (!path || !file.Open(path, "rb", stream.GetFileOffset(), stream.GetFileLength()) ||
        file.Size() < stream.GetFileLength()) {
      ThrowPDF("CPDFStream", "Serialize", CPDFException::kRuntimeLibrary, path ? nullptr : "no file");
    }
    std::vector<char> buf(static_cast<size_t>(block));
    // Copied in kBlockSize chunks; any short read throws.
    for (int64_t done = 0; done < stream.GetFileLength();) {
      int64_t want = std::min(block, stream.GetFileLength() - done);
      if (file.ReadBlock(buf.data(), want) != want) {
        ThrowPDF("CPDFStream", "Serialize", CPDFException::kRuntimeLibrary, nullptr);
      }
      out.Write(buf.data(), want);
      done += want;
    }
    out.WriteString("endstream");
    return;
  }
  const char* data = stream.GetData();  // null: the bytes could not be loaded
  const int64_t size = data ? stream.GetSize() : 0;
  // An empty or unloaded body leaves nothing between "stream\r\n" and "endstream".
  if (size > 0) {
    out.Write(data, size);
    if (data[size - 1] != '\r' && data[size - 1] != '\n') out.Apply(EndLine);
  }
  out.WriteString("endstream");
}

}  // namespace koyo
