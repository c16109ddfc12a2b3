/*
 * Gives a keystream cipher the Start, Update and Finish steps, so both kinds of cipher can be
 * driven the same way.
 */
#include "koyo/object/ObjectCipher.h"

namespace koyo {

bool ObjectCipher::Start(bool) { return true; }

bool ObjectCipher::Update(const char* in, int64_t length, std::string& out) {
  // Zero bytes succeed without changing out; a negative length fails.
  if (length <= 0) return length == 0;
  size_t at = out.size();
  out.append(in, static_cast<size_t>(length));
  // The input is copied onto out and crypted in place; Update succeeds only when Crypt handles
  // every byte.
  return Crypt(reinterpret_cast<uint8_t*>(out.data() + at), length) == length;
}

bool ObjectCipher::Finish(std::string&) { return true; }

bool CryptBytes(ObjectCipher& cipher, bool encrypt, const char* in, int64_t n, std::string& out) {
  out.clear();
  // Each step runs only if the one before it succeeded.
  return cipher.Start(encrypt) && cipher.Update(in, n, out) && cipher.Finish(out);
}

std::unique_ptr<ObjectCipher> ObjectCipherFactory::NewStreamCipher(const CPDFDict&) const { return NewCipher(); }

}  // namespace koyo
