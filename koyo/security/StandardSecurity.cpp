/*
 * Implements the password algorithms of the standard security handler. For revisions 2 to 4, the
 * password is padded to 32 bytes and DocumentKey derives the key with MD5. The key is accepted
 * when RC4 over the padding reproduces U. The owner check recovers the padded user password by
 * RC4-decrypting O with an MD5 of the owner password, then runs the user check on the result. For
 * revisions 5 and 6, a PasswordHash over the password and a salt from U or O must equal their
 * first 32 bytes, and AES-256 then unwraps the key from UE or OE. All hashing and AES go through
 * Crypto().
 */
#include "koyo/security/StandardSecurity.h"

#include <algorithm>
#include <cstring>

#include "koyo/object/CPDFDict.h"
#include "koyo/object/CPDFName.h"
#include "koyo/object/CPDFNumber.h"
#include "koyo/security/CryptoProvider.h"
#include "koyo/security/RC4.h"

namespace koyo {

namespace {

using Digest = CryptoProvider::Digest;

// The password padding string of the standard security handler.
constexpr uint8_t kPadding[StandardSecurity::kPaddedSize] = {
    0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E, 0x56, 0xFF, 0xFA, 0x01, 0x08,
    0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68, 0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};
// From revision 5 on, U and O are laid out as a 32-byte hash, an 8-byte validation salt and an
// 8-byte key salt, 48 bytes in all.
constexpr size_t kSaltSize = 8;
constexpr size_t kHashSize = 32;

const CPDFName* NameEntry(ObjectTable* doc, const CPDFDict& dict, const char* key) {
  // GetValue takes the document, so an indirect entry is resolved. The result is null when the
  // entry is absent or has another type.
  CPDFObject* value = dict.GetValue(doc, key);
  return value && value->IsType(CPDFObject::kName) ? static_cast<const CPDFName*>(value) : nullptr;
}

const CPDFNumber* NumberEntry(ObjectTable* doc, const CPDFDict& dict, const char* key) {
  CPDFObject* value = dict.GetValue(doc, key);
  return value && value->IsType(CPDFObject::kAnyNumber) ? static_cast<const CPDFNumber*>(value) : nullptr;
}

bool IsStringEntry(ObjectTable* doc, const CPDFDict& dict, const char* key) {
  CPDFObject* value = dict.GetValue(doc, key);
  return value && value->IsType(CPDFObject::kString | CPDFObject::kText);
}

std::string_view Bytes(const uint8_t* p, size_t n) { return std::string_view(reinterpret_cast<const char*>(p), n); }

// Takes data by value and returns the crypted copy. RC4 is symmetric, so the same call both
// encrypts and decrypts.
std::string RC4Crypt(const std::string& key, std::string data) {
  RC4 rc4;
  rc4.SetKey(reinterpret_cast<const uint8_t*>(key.data()), key.size());
  rc4.Crypt(reinterpret_cast<uint8_t*>(data.data()), data.size());
  return data;
}

// key with every byte XORed with i.
std::string XorKey(const std::string& key, int i) {
  std::string out = key;
  for (char& c : out) c = static_cast<char>(c ^ i);
  return out;
}

// The least significant byte comes first. For example, P = -4 is 0xFFFFFFFC and gives the bytes FC
// FF FF FF.
std::string LittleEndian32(int32_t value) {
  auto v = static_cast<uint32_t>(value);
  return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                     static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
}

// AES-256 without padding and with a zero initialization vector, as OE and
// UE are encrypted.
std::string UnwrapKey(const std::string& hash, const std::string& wrapped) {
  // Only the first 32 bytes of the wrapped value are decrypted, which is two AES blocks. An empty
  // result, whether from bad sizes or from an AES failure, makes the calling check fail.
  if (hash.size() != kHashSize || wrapped.size() < kHashSize) return std::string();
  uint8_t iv[CryptoProvider::kAESBlock] = {};
  std::string out(kHashSize, '\0');
  if (!Crypto().AESCBC(false, reinterpret_cast<const uint8_t*>(hash.data()), hash.size(), iv,
                       reinterpret_cast<const uint8_t*>(wrapped.data()), kHashSize,
                       reinterpret_cast<uint8_t*>(out.data()))) {
    return std::string();
  }
  return out;
}

// What U decrypts to, compared with what the key makes: all 32 bytes for
// revision 2, the first 16 from revision 3 on.
bool UserEntryMatches(const SecurityParams& params, const std::string& key) {
  // Revision 2 compares all 32 bytes of U against RC4 over the padding.
  if (params.user.size() < StandardSecurity::kPaddedSize) return false;
  if (params.revision == 2) {
    std::string made = RC4Crypt(key, std::string(Bytes(kPadding, sizeof kPadding)));
    return params.user.compare(0, made.size(), made) == 0;
  }
  // Revision 3 and later start from MD5 of the padding and the first ID, run RC4 with the key,
  // then 19 more passes whose keys are the key XORed with 1 to 19. Only the first 16 bytes of U
  // are compared.
  std::string made = RC4Crypt(key, Crypto().Hash(Digest::kMD5, {Bytes(kPadding, sizeof kPadding), params.firstID}));
  for (int i = 1; i <= 19; ++i) made = RC4Crypt(XorKey(key, i), made);
  return params.user.compare(0, 16, made) == 0;
}

bool CheckUnicodeUser(const SecurityParams& params, const std::string& password, std::string& key) {
  const std::string& u = params.user;
  if (u.size() < kHashSize + 2 * kSaltSize) return false;
  // The validation salt is bytes 32 to 39 of U. The user hash has no user data.
  std::string hash = StandardSecurity::PasswordHash(params.revision, password, u.substr(kHashSize, kSaltSize), "");
  if (u.compare(0, kHashSize, hash) != 0) return false;
  // The key salt, bytes 40 to 47, gives the AES key that unwraps UE.
  key = UnwrapKey(StandardSecurity::PasswordHash(params.revision, password, u.substr(kHashSize + kSaltSize, kSaltSize), ""),
                  params.userKey);
  return !key.empty();
}

bool CheckUnicodeOwner(const SecurityParams& params, const std::string& password, std::string& key) {
  const std::string& o = params.owner;
  const size_t userSize = kHashSize + 2 * kSaltSize;
  if (o.size() < userSize || params.user.size() < userSize) return false;
  // The owner hashes also cover the first 48 bytes of U, so a changed U breaks the owner check
  // too.
  const std::string userData = params.user.substr(0, userSize);
  std::string hash = StandardSecurity::PasswordHash(params.revision, password, o.substr(kHashSize, kSaltSize), userData);
  if (o.compare(0, kHashSize, hash) != 0) return false;
  key = UnwrapKey(
      StandardSecurity::PasswordHash(params.revision, password, o.substr(kHashSize + kSaltSize, kSaltSize), userData),
      params.ownerKey);
  return !key.empty();
}

}  // namespace

bool StandardSecurity::Verify(ObjectTable* doc, const CPDFDict& dict) {
  const CPDFName* filter = NameEntry(doc, dict, "Filter");
  if (!filter) return false;
  if (*filter == "Standard") {
    // R, O and U are required only for Standard; any other Filter needs only P to be a number.
    if (!NumberEntry(doc, dict, "R") || !IsStringEntry(doc, dict, "O") || !IsStringEntry(doc, dict, "U")) {
      return false;
    }
  }
  return NumberEntry(doc, dict, "P") != nullptr;
}

bool StandardSecurity::IsStandard(ObjectTable* doc, const CPDFDict& dict) {
  const CPDFName* filter = NameEntry(doc, dict, "Filter");
  const CPDFNumber* r = NumberEntry(doc, dict, "R");
  const CPDFNumber* v = NumberEntry(doc, dict, "V");
  // Only R 2 with V 1 qualifies; a missing V also fails.
  return filter && *filter == "Standard" && r && r->GetInt() == 2 && v && v->GetInt() == 1;
}

void StandardSecurity::PadPassword(uint8_t destination[kPaddedSize], const char* text, int32_t length) {
  // With length -1, the text's own length is used, capped at 32. For example, "abc" gives 3 bytes
  // followed by the first 29 bytes of the padding; a null text gives the padding alone.
  if (!text) length = 0;
  else if (length < 0) length = static_cast<int32_t>(std::min<size_t>(std::strlen(text), kPaddedSize));
  length = std::min(length, kPaddedSize);
  if (length > 0) std::memcpy(destination, text, static_cast<size_t>(length));
  std::memcpy(destination + length, kPadding, static_cast<size_t>(kPaddedSize - length));
}

std::string StandardSecurity::DocumentKey(const SecurityParams& params, const uint8_t padded[kPaddedSize]) {
  // The key length is held to 5 to 16 bytes, which is as much of the 16-byte MD5 digest as the
  // loop below can use.
  const size_t n = static_cast<size_t>(std::clamp(params.keyLength, 5, 16));
  const std::string_view owner(params.owner.data(), std::min<size_t>(params.owner.size(), kPaddedSize));
  // The four FF bytes join the hash only from revision 4 on, and only when EncryptMetadata is
  // false.
  const std::string_view noMetadata = params.revision >= 4 && !params.encryptMetadata ? "\xFF\xFF\xFF\xFF" : "";
  std::string digest = Crypto().Hash(
      Digest::kMD5, {Bytes(padded, kPaddedSize), owner, LittleEndian32(params.permissions), params.firstID, noMetadata});
  if (params.revision >= 3) {
    // Each of the 50 rounds hashes just the first n bytes of the previous digest.
    for (int i = 0; i < 50; ++i) digest = Crypto().Hash(Digest::kMD5, {std::string_view(digest.data(), n)});
  }
  // Revision 2 always keeps 5 bytes, whatever keyLength says.
  digest.resize(params.revision == 2 ? 5 : n);
  return digest;
}

bool StandardSecurity::CheckUserPassword(const SecurityParams& params, const std::string& password,
                                         std::string& key) {
  if (params.revision >= 5) return CheckUnicodeUser(params, password, key);
  uint8_t padded[kPaddedSize];
  // Passwords longer than 32 bytes are cut to 32 bytes.
  PadPassword(padded, password.data(), static_cast<int32_t>(std::min<size_t>(password.size(), kPaddedSize)));
  std::string made = DocumentKey(params, padded);
  if (!UserEntryMatches(params, made)) return false;
  key = made;
  return true;
}

bool StandardSecurity::CheckOwnerPassword(const SecurityParams& params, const std::string& password,
                                          std::string& key) {
  if (params.revision >= 5) return CheckUnicodeOwner(params, password, key);
  if (params.owner.size() < kPaddedSize) return false;
  uint8_t padded[kPaddedSize];
  PadPassword(padded, password.data(), static_cast<int32_t>(std::min<size_t>(password.size(), kPaddedSize)));
  std::string digest = Crypto().Hash(Digest::kMD5, {Bytes(padded, kPaddedSize)});
  if (params.revision >= 3) {
    // Unlike DocumentKey, these rounds hash the whole 16-byte digest each time.
    for (int i = 0; i < 50; ++i) digest = Crypto().Hash(Digest::kMD5, {digest});
  }
  const size_t n = params.revision == 2 ? 5 : static_cast<size_t>(std::clamp(params.keyLength, 5, 16));
  const std::string ownerKey = digest.substr(0, n);
  std::string user = params.owner.substr(0, kPaddedSize);
  if (params.revision == 2) {
    user = RC4Crypt(ownerKey, user);
  } else {
    // The XOR values run from 19 down to 0, undoing the 0 to 19 order of the encryption passes.
    for (int i = 19; i >= 0; --i) user = RC4Crypt(XorKey(ownerKey, i), user);
  }
  // The decrypted O is the padded user password. All 32 bytes go into the user check unchanged,
  // because padding 32 bytes adds nothing.
  return CheckUserPassword(params, user, key);
}

std::string StandardSecurity::PasswordHash(int32_t revision, const std::string& password, const std::string& salt,
                                           const std::string& userData) {
  // Only the first 127 bytes of the password are hashed.
  const std::string_view pw(password.data(), std::min(password.size(), kMaxUnicodePassword));
  std::string k = Crypto().Hash(Digest::kSHA256, {pw, salt, userData});
  if (revision < 6) return k;
  std::string e;
  for (int round = 0;; ) {
    std::string block;
    block.reserve(pw.size() + k.size() + userData.size());
    block.append(pw).append(k).append(userData);
    std::string k1;
    // 64 copies always make a length that is a multiple of 16, which AESCBC requires, whatever the
    // block size.
    k1.reserve(block.size() * 64);
    for (int i = 0; i < 64; ++i) k1 += block;
    e.assign(k1.size(), '\0');
    uint8_t iv[CryptoProvider::kAESBlock];
    // The first 16 bytes of k are the AES key and the next 16 are the IV. k is always at least 32
    // bytes, since SHA-256, -384 and -512 give 32, 48 and 64.
    std::memcpy(iv, k.data() + 16, sizeof iv);
    Crypto().AESCBC(true, reinterpret_cast<const uint8_t*>(k.data()), 16, iv,
                    reinterpret_cast<const uint8_t*>(k1.data()), k1.size(), reinterpret_cast<uint8_t*>(e.data()));
    int sum = 0;
    // The sum of the first 16 bytes of E, taken mod 3, picks the next digest. For example, a sum
    // of 1000 leaves 1, which selects SHA-384.
    for (int i = 0; i < 16; ++i) sum += static_cast<uint8_t>(e[static_cast<size_t>(i)]);
    static constexpr Digest kNext[3] = {Digest::kSHA256, Digest::kSHA384, Digest::kSHA512};
    k = Crypto().Hash(kNext[sum % 3], {e});
    ++round;
    // The loop always runs at least 64 rounds. After round 64, it stops when the last byte of E is
    // at most round minus 32; for example, 30 at round 64 stops, since 30 <= 32.
    if (round >= 64 && static_cast<uint8_t>(e.back()) <= round - 32) break;
  }
  // A 48- or 64-byte final digest is cut down to the 32 bytes that are compared with U or O.
  k.resize(kHashSize);
  return k;
}

}  // namespace koyo
