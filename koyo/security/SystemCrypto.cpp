// The crypto provider on nettle (AES, SHA-2) and libmd (MD5), with random
// bytes from the kernel.
#include <md5.h>
#include <nettle/aes.h>
#include <nettle/cbc.h>
#include <nettle/sha2.h>
#include <unistd.h>

#include "koyo/security/CryptoProvider.h"

namespace koyo {

namespace {

// Feeds each part in order into one context, so the result equals the digest of the parts'
// concatenation; size must be that algorithm's digest size.
template <typename Ctx, typename Init, typename Update, typename Final>
std::string NettleDigest(std::initializer_list<std::string_view> parts, size_t size, Init init, Update update,
                   Final final) {
  Ctx ctx;
  init(&ctx);
  for (std::string_view part : parts) update(&ctx, part.size(), reinterpret_cast<const uint8_t*>(part.data()));
  std::string out(size, '\0');
  final(&ctx, size, reinterpret_cast<uint8_t*>(out.data()));
  return out;
}

// MD5 goes through libmd rather than nettle and always yields 16 bytes.
std::string MD5Digest(std::initializer_list<std::string_view> parts) {
  MD5_CTX ctx;
  MD5Init(&ctx);
  for (std::string_view part : parts) MD5Update(&ctx, reinterpret_cast<const uint8_t*>(part.data()), part.size());
  std::string out(MD5_DIGEST_LENGTH, '\0');
  MD5Final(reinterpret_cast<uint8_t*>(out.data()), &ctx);
  return out;
}

// Chooses cbc_encrypt or cbc_decrypt. The AES functions are cast to nettle's generic cipher
// function type so one helper serves both key sizes.
template <typename Ctx>
void RunCBC(bool encrypt, Ctx& ctx, nettle_cipher_func* encryptFn, nettle_cipher_func* decryptFn, uint8_t* iv,
            const uint8_t* in, size_t n, uint8_t* out) {
  if (encrypt) cbc_encrypt(&ctx, encryptFn, AES_BLOCK_SIZE, iv, n, out, in);
  else cbc_decrypt(&ctx, decryptFn, AES_BLOCK_SIZE, iv, n, out, in);
}

class SystemCrypto : public CryptoProvider {
public:
  std::string Hash(Digest digest, std::initializer_list<std::string_view> parts) const override {
    switch (digest) {
      case Digest::kMD5: return MD5Digest(parts);
      case Digest::kSHA256:
        return NettleDigest<sha256_ctx>(parts, SHA256_DIGEST_SIZE, sha256_init, sha256_update, sha256_digest);
      case Digest::kSHA384:
        return NettleDigest<sha384_ctx>(parts, SHA384_DIGEST_SIZE, sha384_init, sha384_update, sha384_digest);
      case Digest::kSHA512:
        return NettleDigest<sha512_ctx>(parts, SHA512_DIGEST_SIZE, sha512_init, sha512_update, sha512_digest);
    }
    // Only reached for a digest value the switch does not list, in which case the result is empty.
    return std::string();
  }

  bool AESCBC(bool encrypt, const uint8_t* key, size_t keyLength, uint8_t iv[kAESBlock], const uint8_t* in, size_t n,
              uint8_t* out) const override {
    // A length that is not a whole number of 16-byte blocks is rejected before any key is set.
    if (n % kAESBlock != 0) return false;
    // Only 16-byte (AES-128) and 32-byte (AES-256) keys are handled; any other key length returns
    // false.
    if (keyLength == AES128_KEY_SIZE) {
      aes128_ctx ctx;
      if (encrypt) aes128_set_encrypt_key(&ctx, key);
      else aes128_set_decrypt_key(&ctx, key);
      RunCBC(encrypt, ctx, reinterpret_cast<nettle_cipher_func*>(aes128_encrypt),
             reinterpret_cast<nettle_cipher_func*>(aes128_decrypt), iv, in, n, out);
      return true;
    }
    if (keyLength == AES256_KEY_SIZE) {
      aes256_ctx ctx;
      if (encrypt) aes256_set_encrypt_key(&ctx, key);
      else aes256_set_decrypt_key(&ctx, key);
      RunCBC(encrypt, ctx, reinterpret_cast<nettle_cipher_func*>(aes256_encrypt),
             reinterpret_cast<nettle_cipher_func*>(aes256_decrypt), iv, in, n, out);
      return true;
    }
    return false;
  }

  bool RandomBytes(uint8_t* out, size_t n) const override {
    // getentropy gives at most 256 bytes a call.
    for (size_t done = 0; done < n;) {
      // For example, n = 600 is filled in chunks of 256, 256 and 88. A failing call returns false
      // and leaves out only partly filled.
      size_t part = n - done < 256 ? n - done : 256;
      if (getentropy(out + done, part) != 0) return false;
      done += part;
    }
    return true;
  }
};

}  // namespace

// A single provider is built on the first call and shared by every later caller.
const CryptoProvider& Crypto() {
  static const SystemCrypto provider;
  return provider;
}

}  // namespace koyo
