/*
 * Builds an object's key bytes from the document key, object number and generation, then has the
 * factory make a cipher set to that key.
 */
#include "koyo/object/ObjectKey.h"

#include <algorithm>
#include <cstring>

#include "koyo/object/ObjectCipher.h"

namespace koyo {

ObjectKey ObjectKey::Make(const uint8_t documentKey[kDocumentKeySize], int32_t objectNumber,
                          int32_t generation, const ObjectCipherFactory* factory) {
  return Make(documentKey, kDocumentKeySize, objectNumber, generation, factory);
}

ObjectKey ObjectKey::Make(const uint8_t* documentKey, int32_t keyLength, int32_t objectNumber,
                          int32_t generation, const ObjectCipherFactory* factory) {
  ObjectKey key;
  // The key length is clamped to 1 to 32. For example, a 16-byte key fills bytes 0 to 15, the
  // number and generation fill 16 to 20, and length becomes 21.
  const int32_t n = std::clamp(keyLength, 1, kMaxDocumentKeySize);
  if (documentKey) std::memcpy(key.bytes, documentKey, static_cast<size_t>(n));
  // A negative number is cast to unsigned, so its low bytes are still taken in two's complement.
  uint32_t num = static_cast<uint32_t>(objectNumber);
  uint32_t gen = static_cast<uint32_t>(generation);
  // For example, object 0x012345 with generation 2 appends 45 23 01 02 00.
  key.bytes[n] = static_cast<uint8_t>(num & 0xFF);
  key.bytes[n + 1] = static_cast<uint8_t>((num >> 8) & 0xFF);
  key.bytes[n + 2] = static_cast<uint8_t>((num >> 16) & 0xFF);
  key.bytes[n + 3] = static_cast<uint8_t>(gen & 0xFF);
  key.bytes[n + 4] = static_cast<uint8_t>((gen >> 8) & 0xFF);
  key.length = n + 5;
  key.factory = factory;
  return key;
}

std::unique_ptr<ObjectCipher> ObjectKey::NewCipher() const {
  if (!factory) return nullptr;
  std::unique_ptr<ObjectCipher> cipher = factory->NewCipher();
  // The key is set before the cipher is returned, so callers get a cipher ready to use.
  if (cipher) cipher->SetKey(*this);
  return cipher;
}

std::unique_ptr<ObjectCipher> ObjectKey::NewStreamCipher(const CPDFDict& dict) const {
  if (!factory) return nullptr;
  std::unique_ptr<ObjectCipher> cipher = factory->NewStreamCipher(dict);
  if (cipher) cipher->SetKey(*this);
  return cipher;
}

}  // namespace koyo
