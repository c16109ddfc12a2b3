// The object ciphers of the standard security handler, one per crypt method:
// RC4 (key from MD5 over the object key), AES-128 in cipher-block chaining
// mode (MD5 over the object key and "sAlT"), AES-256 (the document key
// itself, for every object) and the identity, which leaves data as it is.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "koyo/object/ObjectCipher.h"

namespace koyo {

enum class CryptMethod { kIdentity, kRC4, kAESV2, kAESV3 };

// A new cipher for method (not yet keyed).
std::unique_ptr<ObjectCipher> NewObjectCipher(CryptMethod method);

// The RC4 or AES-128 key of one object: MD5 over the object key (and, for
// AES, the bytes "sAlT"), cut to the object key's length or 16 bytes.
std::string ObjectCipherKey(const ObjectKey& key, bool aes);

// AES in cipher-block chaining mode as strings and streams use it: the
// encrypted data is a 16-byte initialization vector, then the blocks, the
// last one padded with n bytes of value n (1 to 16).
class AESCipher : public ObjectCipher {
public:
  explicit AESCipher(bool wholeDocumentKey) : wholeDocumentKey_(wholeDocumentKey) {}
  void SetKey(const ObjectKey& key) override;
  // AES changes the length: always -1.
  int64_t Crypt(uint8_t* buffer, int64_t length) override;
  int32_t BlockSize() const override { return 16; }
  bool Start(bool encrypt) override;
  bool Update(const char* in, int64_t length, std::string& out) override;
  // Decrypting is lenient about broken data, as readers are: fewer than 16
  // bytes give nothing, a partial last block is dropped, and padding that is
  // not valid is kept as data.
  bool Finish(std::string& out) override;

  // For tests: the initialization vector of the next encryption instead of
  // random bytes.
  void SetNextIV(const std::string& iv) { nextIV_ = iv; }

private:
  // Crypts the whole blocks of pending_ into out, keeping back what keep says.
  bool Flush(std::string& out, size_t keep);

  bool wholeDocumentKey_;
  std::string key_;
  bool encrypt_ = false;
  bool started_ = false;
  bool haveIV_ = false;
  uint8_t iv_[16] = {};
  std::string pending_;
  std::string nextIV_;
};

}  // namespace koyo
