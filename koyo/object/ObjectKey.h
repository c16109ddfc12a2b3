// The key material of one indirect object of an encrypted document: the
// document key (5 bytes for the 40-bit handler, up to 32 for the later ones),
// then the low three bytes of the object number and the low two bytes of the
// generation, least significant first. It also names the cipher factory that
// turns it into a cipher, so readers and writers need nothing else.
#pragma once
#include <cstdint>
#include <memory>

namespace koyo {

class CPDFDict;
class ObjectCipher;
class ObjectCipherFactory;

struct ObjectKey {
  // The document key of the 40-bit handler, and the object key made from it.
  static constexpr int kDocumentKeySize = 5;
  static constexpr int kSize = 10;
  static constexpr int kMaxDocumentKeySize = 32;

  uint8_t bytes[kMaxDocumentKeySize + 5] = {};
  // Bytes in use: the document key's length and five.
  int32_t length = kSize;
  // Makes the ciphers of this key; null makes any use of the key fail.
  const ObjectCipherFactory* factory = nullptr;

  static ObjectKey Make(const uint8_t documentKey[kDocumentKeySize], int32_t objectNumber,
                        int32_t generation, const ObjectCipherFactory* factory);
  // The same for a document key of keyLength bytes (1 to kMaxDocumentKeySize;
  // others are cut to that range).
  static ObjectKey Make(const uint8_t* documentKey, int32_t keyLength, int32_t objectNumber,
                        int32_t generation, const ObjectCipherFactory* factory);

  // The document key's length.
  int32_t DocumentKeyLength() const { return length - 5; }

  // A fresh cipher for strings keyed with these bytes, or null when there is
  // no factory.
  std::unique_ptr<ObjectCipher> NewCipher() const;
  // The same for the body of a stream with the dictionary dict.
  std::unique_ptr<ObjectCipher> NewStreamCipher(const CPDFDict& dict) const;
};

}  // namespace koyo
