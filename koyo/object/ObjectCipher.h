// The cipher that encrypts and decrypts the strings and stream data of one
// indirect object. A cipher keeps its state between calls, so data crypted in
// blocks gives the same result as one call.
//
// A keystream cipher (RC4) crypts in place, and encrypting and decrypting are
// the same operation (Crypt). A block cipher (AES in cipher-block chaining)
// changes the length: the encrypted data starts with the initialization
// vector and ends with padding. Readers and writers therefore run data
// through Start, Update and Finish, which serve both kinds; the default
// implementation runs Crypt over a copy. The security handler of the
// document supplies the real ciphers.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "koyo/object/ObjectKey.h"

namespace koyo {

class CPDFDict;

class ObjectCipher {
public:
  virtual ~ObjectCipher() = default;
  // Sets up the state from the key and restarts the cipher.
  virtual void SetKey(const ObjectKey& key) = 0;
  // Crypts length bytes in place and returns length, or -1 when no key was set
  // or the cipher cannot keep the length.
  virtual int64_t Crypt(uint8_t* buffer, int64_t length) = 0;

  // The size of the blocks the encrypted data comes in: 1 for a keystream.
  virtual int32_t BlockSize() const { return 1; }
  // Begins a run of data in one direction; false when no key was set.
  virtual bool Start(bool encrypt);
  // Feeds length bytes and appends what comes out so far to out.
  virtual bool Update(const char* in, int64_t length, std::string& out);
  // Ends the run and appends the rest to out; false when the data was not
  // what the cipher makes (a decrypted block cipher's padding, say).
  virtual bool Finish(std::string& out);
};

// Runs n bytes at in through a fresh run of cipher into out (replaced).
bool CryptBytes(ObjectCipher& cipher, bool encrypt, const char* in, int64_t n, std::string& out);

class ObjectCipherFactory {
public:
  virtual ~ObjectCipherFactory() = default;
  // The cipher of the strings of an object.
  virtual std::unique_ptr<ObjectCipher> NewCipher() const = 0;
  // The cipher of the body of a stream whose dictionary is dict; the default
  // is the strings' cipher.
  virtual std::unique_ptr<ObjectCipher> NewStreamCipher(const CPDFDict& dict) const;
};

}  // namespace koyo
