/*
 * Builds the standard security handler of a document from its Encrypt dictionary and hands out the
 * ciphers for its objects. FromDict checks Filter, V, R, P, the key length and the sizes of O and
 * U (and OE and UE), and throws a CPDFException for anything it cannot use. For V 4 and 5 it also
 * reads the CF crypt filters and the StmF and StrF choices through ReadCryptFilters. Authenticate
 * stores the document key in key_, which stays empty until a password holds; KeyFor passes key_
 * into each ObjectKey. NewCipher and NewStreamCipher then choose the crypt method for strings and
 * for a given stream.
 */
#include "koyo/security/SecurityHandler.h"

#include <cstring>

#include "koyo/object/CPDFArray.h"
#include "koyo/object/CPDFException.h"
#include "koyo/object/CPDFName.h"
#include "koyo/security/CPDFEncryptDict.h"
#include "koyo/security/PasswordPrep.h"

namespace koyo {

namespace {

// The message prefix shared by every refusal, so all of them can be recognised by how they start.
constexpr const char* kInvalid = "invalid security handler";

// With a null detail it throws the bare prefix; otherwise it throws "prefix: detail". Both paths
// throw, so callers never continue past a Refuse.
[[noreturn]] void Refuse(const char* detail) {
  if (!detail) ThrowPDF("CPDFDoc", "Open", CPDFException::kUser, kInvalid);
  ThrowPDFFormat("CPDFDoc", "Open", CPDFException::kUser, "%s: %s", kInvalid, detail);
}

// Copies Length bytes rather than stopping at a NUL, so binary O and U strings that contain zero
// bytes keep their full size. A null string gives an empty string, which the later size checks
// then refuse.
std::string StringOf(const CPDFString* s) {
  return s ? std::string(s->c_str(), static_cast<size_t>(s->Length())) : std::string();
}

// A direct name entry of a stream dictionary, or of the first element of an array.
const CPDFName* FirstName(const CPDFDict& dict, const char* key) {
  // Only direct values are read here, with no lookup through the document. For a Filter of [/Crypt
  // /FlateDecode] this returns Crypt; an empty array or a first element that is not an object
  // gives null.
  auto it = dict.FindKey(key);
  if (it == dict.end() || !it->value || !it->value->IsObject()) return nullptr;
  auto* value = static_cast<CPDFObject*>(it->value);
  if (value->IsType(CPDFObject::kArray)) {
    auto* array = static_cast<CPDFArray*>(value);
    if (array->Count() == 0 || !array->GetAt(0) || !array->GetAt(0)->IsObject()) return nullptr;
    value = static_cast<CPDFObject*>(array->GetAt(0));
  }
  return value->IsType(CPDFObject::kName) ? static_cast<const CPDFName*>(value) : nullptr;
}

std::string NameText(const CPDFName* name) {
  return name ? std::string(name->c_str(), static_cast<size_t>(name->Length())) : std::string();
}

// Returns an empty string for an enum value that is not listed.
const char* MethodText(CryptMethod method) {
  switch (method) {
    case CryptMethod::kIdentity: return "no encryption";
    case CryptMethod::kRC4: return "RC4";
    case CryptMethod::kAESV2: return "AES-128";
    case CryptMethod::kAESV3: return "AES-256";
  }
  return "";
}

}  // namespace

std::unique_ptr<SecurityHandler> SecurityHandler::FromDict(ObjectTable* doc, const CPDFEncryptDict& dict,
                                                           const std::string& firstID) {
  const CPDFName* filter = dict.Get_Filter();
  // A missing or non-Standard Filter gets the bare message, with no detail.
  if (!filter || !(*filter == "Standard")) Refuse(nullptr);
  const CPDFNumber* v = dict.Get_V();
  const CPDFNumber* r = dict.Get_R();
  const CPDFInt* p = dict.Get_P();
  if (!v) Refuse("no version V");
  if (!r || !p) Refuse("R or P missing");
  std::unique_ptr<SecurityHandler> handler(new SecurityHandler());
  SecurityParams& params = handler->params_;
  handler->version_ = v->GetInt();
  params.revision = r->GetInt();
  params.permissions = p->GetInt();
  params.firstID = firstID;
  const int32_t version = handler->version_;
  const int32_t revision = params.revision;
  char detail[96];
  // Only V 1, 2, 4 and 5 get past this check. Any other value, such as 3, is refused here before
  // the revision is looked at.
  if (version != 1 && version != 2 && version != 4 && version != 5) {
    std::snprintf(detail, sizeof detail, "unknown version V %d", version);
    Refuse(detail);
  }
  // Each accepted version allows only its own revisions. For example, V 2 with R 2 is refused,
  // while V 1 with R 3 is accepted.
  const bool fits = (version == 1 && (revision == 2 || revision == 3)) || (version == 2 && revision == 3) ||
                    (version == 4 && revision == 4) || (version == 5 && (revision == 5 || revision == 6));
  if (!fits) {
    std::snprintf(detail, sizeof detail, "revision R %d with version V %d", revision, version);
    Refuse(detail);
  }
  // V 1 always uses 5 bytes (40 bits). V 4 and V 5 fix their own lengths below and ignore any
  // Length entry.
  params.keyLength = 5;
  if (version == 2) {
    // Without Length, the format's default (40 bits) is tried first, then the
    // length writers use most (128 bits): the password check tells which one
    // the file was written with.
    const CPDFNumber* length = dict.Get_Length();
    const int32_t bits = length ? length->GetInt() : 40;
    // Length must be a multiple of 8 between 40 and 128. For example, 128 gives 16 bytes and 56
    // gives 7, while 44 is refused.
    if (bits < 40 || bits > 128 || bits % 8 != 0) {
      std::snprintf(detail, sizeof detail, "key length %d bits", bits);
      Refuse(detail);
    }
    params.keyLength = bits / 8;
    // The second length is set only when Length is absent, so a stated Length is the only one
    // Authenticate tries.
    if (!length) handler->otherKeyLengths_ = {16};
  } else if (version == 4) {
    params.keyLength = 16;
  } else if (version == 5) {
    params.keyLength = 32;
  }
  params.owner = StringOf(dict.Get_O());
  params.user = StringOf(dict.Get_U());
  // Revisions up to 4 read the first 32 bytes of O and U. Revisions 5 and 6 need 48 bytes of O and
  // U and 32 bytes of OE and UE.
  if (revision <= 4 && (params.owner.size() < 32 || params.user.size() < 32)) Refuse("O or U shorter than 32 bytes");
  if (revision >= 5) {
    params.ownerKey = StringOf(dict.Get_OE());
    params.userKey = StringOf(dict.Get_UE());
    if (params.owner.size() < 48 || params.user.size() < 48) Refuse("O or U shorter than 48 bytes");
    if (params.ownerKey.size() < 32 || params.userKey.size() < 32) Refuse("OE or UE shorter than 32 bytes");
  }
  // V 1 and 2 never read CF, so strings_ and streams_ keep their RC4 defaults.
  if (version >= 4) {
    if (const CPDFBool* metadata = dict.Get_EncryptMetadata()) params.encryptMetadata = metadata->GetValue();
    handler->ReadCryptFilters(doc, dict);
  }
  return handler;
}

void SecurityHandler::ReadCryptFilters(ObjectTable* doc, const CPDFEncryptDict& dict) {
  if (const CPDFDict* filters = dict.Get_CF()) {
    for (auto it = filters->begin(); it != filters->end(); ++it) {
      // The key is copied by its length, and its value is looked up through the document, so a
      // filter dictionary held indirectly is still found.
      std::string name(it->key.c_str(), static_cast<size_t>(it->key.Length()));
      CPDFObject* value = filters->GetValue(doc, name.c_str());
      if (!value || !value->IsType(CPDFObject::kDict)) continue;
      const std::string method = NameText(FirstName(*static_cast<CPDFDict*>(value), "CFM"));
      CryptMethod made;
      // Filters with no CFM, or with None, are not added to filters_. A StmF or StrF that names
      // one of them is therefore refused later by FilterMethod.
      if (method.empty() || method == "None") {
        // The method is left to a security handler of the application's own.
        continue;
      } else if (method == "V2") {
        made = CryptMethod::kRC4;
      } else if (method == "AESV2") {
        made = CryptMethod::kAESV2;
      } else if (method == "AESV3" && version_ == 5) {
        made = CryptMethod::kAESV3;
      } else {
        char detail[96];
        // The %.40s bound keeps the method name short enough for the whole message to fit in the
        // 96-byte buffer.
        std::snprintf(detail, sizeof detail, "crypt filter method %.40s", method.c_str());
        Refuse(detail);
      }
      filters_[name] = made;
    }
  }
  const CPDFName* stm = dict.Get_StmF();
  const CPDFName* str = dict.Get_StrF();
  // This runs after the CF loop, so StmF and StrF can name any filter that was just read. An
  // absent entry means Identity.
  streams_ = FilterMethod(stm ? NameText(stm) : "Identity");
  strings_ = FilterMethod(str ? NameText(str) : "Identity");
}

// Identity is the only name that needs no CF entry. Any other name that is not in filters_ is
// refused.
CryptMethod SecurityHandler::FilterMethod(const std::string& name) const {
  if (name == "Identity") return CryptMethod::kIdentity;
  auto it = filters_.find(name);
  if (it == filters_.end()) {
    char detail[96];
    std::snprintf(detail, sizeof detail, "unknown crypt filter %.40s", name.c_str());
    Refuse(detail);
  }
  return it->second;
}

bool SecurityHandler::Authenticate(const std::string& password) {
  // Revisions 5 and 6 pass the password through PrepareUnicodePassword first; earlier revisions
  // use its raw bytes.
  const std::string prepared = params_.revision >= 5 ? PrepareUnicodePassword(password) : password;
  // Tries the user check and then the owner check with the current params_.keyLength. It stores
  // the key only when one of them holds.
  auto check = [&] {
    std::string key;
    if (!StandardSecurity::CheckUserPassword(params_, prepared, key) &&
        !StandardSecurity::CheckOwnerPassword(params_, prepared, key)) {
      return false;
    }
    key_ = key;
    return true;
  };
  if (check()) return true;
  const int32_t given = params_.keyLength;
  // For V 2 without Length, 5 bytes are tried first and then 16. keyLength is left at whichever
  // length matched, which Describe later reports.
  for (int32_t length : otherKeyLengths_) {
    params_.keyLength = length;
    if (check()) return true;
  }
  // On failure, keyLength is put back to the length read from the dictionary.
  params_.keyLength = given;
  return false;
}

ObjectKey SecurityHandler::KeyFor(int32_t objectNumber, int32_t generation) const {
  // The key and its size are passed as raw bytes, and this handler is passed as the factory of the
  // new key.
  return ObjectKey::Make(reinterpret_cast<const uint8_t*>(key_.data()), static_cast<int32_t>(key_.size()),
                         objectNumber, generation, this);
}

std::unique_ptr<ObjectCipher> SecurityHandler::NewCipher() const { return NewObjectCipher(strings_); }

std::unique_ptr<ObjectCipher> SecurityHandler::NewStreamCipher(const CPDFDict& dict) const {
  const std::string type = NameText(FirstName(dict, "Type"));
  // A stream whose Type is XRef is checked first, so it gets Identity even when it has a Crypt
  // filter.
  if (type == "XRef") return NewObjectCipher(CryptMethod::kIdentity);
  if (NameText(FirstName(dict, "Filter")) == "Crypt") {
    // The crypt filter's name sits in its decode parameters; none is Identity.
    std::string name = "Identity";
    // Only the first DecodeParms dictionary is read, matching the first filter that FirstName
    // looked at.
    auto parms = dict.FindKey("DecodeParms");
    if (parms != dict.end() && parms->value && parms->value->IsObject()) {
      auto* value = static_cast<CPDFObject*>(parms->value);
      if (value->IsType(CPDFObject::kArray)) {
        auto* array = static_cast<CPDFArray*>(value);
        value = array->Count() > 0 && array->GetAt(0) && array->GetAt(0)->IsObject()
                    ? static_cast<CPDFObject*>(array->GetAt(0))
                    : nullptr;
      }
      if (value && value->IsType(CPDFObject::kDict)) {
        std::string named = NameText(FirstName(*static_cast<CPDFDict*>(value), "Name"));
        if (!named.empty()) name = named;
      }
    }
    if (name == "Identity") return NewObjectCipher(CryptMethod::kIdentity);
    auto it = filters_.find(name);
    // A name that is not in filters_ falls back to the StmF method here, whereas FilterMethod
    // would refuse it.
    return NewObjectCipher(it == filters_.end() ? streams_ : it->second);
  }
  // This is reached only when there is no Crypt filter, so a Crypt filter's choice wins over
  // EncryptMetadata.
  if (!params_.encryptMetadata && type == "Metadata") return NewObjectCipher(CryptMethod::kIdentity);
  return NewObjectCipher(streams_);
}

std::string SecurityHandler::Describe() const {
  char text[96];
  // From V 4 on, the text names the stream method, or the string method when streams use Identity,
  // giving for example "AES-128, revision 4".
  if (version_ >= 4) {
    std::snprintf(text, sizeof text, "%s, revision %d", MethodText(streams_ == CryptMethod::kIdentity ? strings_ : streams_),
                  params_.revision);
  } else {
    // Uses params_.keyLength after Authenticate, so a V 2 file without Length that opened with 16
    // bytes reads "RC4 128-bit".
    std::snprintf(text, sizeof text, "RC4 %d-bit, revision %d", params_.keyLength * 8, params_.revision);
  }
  return text;
}

}  // namespace koyo
