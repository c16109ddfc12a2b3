// The cryptographic primitives the security handler needs: message digests,
// AES in cipher-block chaining mode and random bytes. The handler reaches
// them only through this interface; one implementation, chosen by the build,
// supplies them from a system library, and no other file names that library.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace koyo {

class CryptoProvider {
public:
  enum class Digest { kMD5, kSHA256, kSHA384, kSHA512 };
  static constexpr size_t kAESBlock = 16;

  virtual ~CryptoProvider() = default;
  // The digest of the parts one after the other, as bytes (16, 32, 48 or 64).
  virtual std::string Hash(Digest digest, std::initializer_list<std::string_view> parts) const = 0;
  // AES in cipher-block chaining mode over n bytes (a multiple of 16, no
  // padding) from in to out (which may be the same). key has 16 or 32 bytes.
  // iv holds the chaining value and is left at the last ciphertext block, so
  // that data can be crypted in pieces. False for another key length or n.
  virtual bool AESCBC(bool encrypt, const uint8_t* key, size_t keyLength, uint8_t iv[kAESBlock],
                      const uint8_t* in, size_t n, uint8_t* out) const = 0;
  // n bytes from the system's random source; false when it fails.
  virtual bool RandomBytes(uint8_t* out, size_t n) const = 0;
};

// The build's provider, alive for the whole process.
const CryptoProvider& Crypto();

}  // namespace koyo
