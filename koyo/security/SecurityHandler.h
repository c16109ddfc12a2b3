// The standard security handler of one open document: what its Encrypt
// dictionary says (version, revision, key length, crypt filters), the password
// check, the document key it yields, and the ciphers of every object's strings
// and streams. It is the cipher factory of the document's object keys.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "koyo/object/ObjectCipher.h"
#include "koyo/security/SecurityCiphers.h"
#include "koyo/security/StandardSecurity.h"

namespace koyo {

class CPDFEncryptDict;
class ObjectTable;

class SecurityHandler : public ObjectCipherFactory {
public:
  // Reads the dictionary and the first ID string (empty when there is none).
  // Throws CPDFException ("CPDFDoc", "Open", User Error) whose factor starts
  // with "invalid security handler" when the dictionary is not one this
  // handler can use: another handler, an unknown version, revision or crypt
  // filter method, a key length out of range, check strings too short.
  // Without a key length, Authenticate tries the lengths writers use.
  static std::unique_ptr<SecurityHandler> FromDict(ObjectTable* doc, const CPDFEncryptDict& dict,
                                                   const std::string& firstID);

  // Tries password as the user password and then as the owner password;
  // true when one of them holds, and the document key is kept. No password
  // ever leaves this call.
  bool Authenticate(const std::string& password);
  bool IsAuthenticated() const { return !key_.empty(); }

  // The key of the object number/generation, with this handler as its factory.
  ObjectKey KeyFor(int32_t objectNumber, int32_t generation) const;

  std::unique_ptr<ObjectCipher> NewCipher() const override;
  // The cross-reference stream is never encrypted, nor metadata when the
  // dictionary says so; a stream with a Crypt filter uses the crypt filter it
  // names.
  std::unique_ptr<ObjectCipher> NewStreamCipher(const CPDFDict& dict) const override;

  // What the report says of the handler, e.g. "RC4 128-bit, revision 3".
  std::string Describe() const;
  int32_t Revision() const { return params_.revision; }
  int32_t Version() const { return version_; }
  int32_t Permissions() const { return params_.permissions; }
  const std::string& DocumentKeyForTest() const { return key_; }

private:
  SecurityHandler() = default;
  void ReadCryptFilters(ObjectTable* doc, const CPDFEncryptDict& dict);
  CryptMethod FilterMethod(const std::string& name) const;

  SecurityParams params_;
  int32_t version_ = 1;
  CryptMethod strings_ = CryptMethod::kRC4;
  CryptMethod streams_ = CryptMethod::kRC4;
  // The crypt filters of CF by name (version 4 and 5).
  std::map<std::string, CryptMethod> filters_;
  // Key lengths in bytes tried after params_.keyLength when the dictionary
  // has no Length.
  std::vector<int32_t> otherKeyLengths_;
  std::string key_;
};

}  // namespace koyo
