// nettle (AES, SHA-2), libmd (MD5) and libidn (SASLprep), loaded the first
// time an encrypted document needs them: the functions the security layer
// calls, each forwarding to the library's own. nettle's header renames its
// functions (aes128_encrypt is nettle_aes128_encrypt): these are the names the
// library exports.
#include <md5.h>
#include <nettle/aes.h>
#include <nettle/cbc.h>
#include <nettle/sha2.h>
#include <stringprep.h>

#include "koyo/object/LazyCall.h"

namespace {

// One accessor per library, named as the wrappers call it (Nettle(), Md(), Idn()); which file each
// one loads comes from the build's soname macros.
KOYO_LAZY_LIBRARY(Nettle, KOYO_NETTLE_SONAME)
KOYO_LAZY_LIBRARY(Md, KOYO_MD_SONAME)
KOYO_LAZY_LIBRARY(Idn, KOYO_IDN_SONAME)

}  // namespace

extern "C" {

// Each wrapper keeps the exact exported name and signature from the library's header and passes
// its arguments in the same order, so the security code calls these as if it were linked to the
// library; nettle's AES-128 key setters read a 16-byte key.
void nettle_aes128_set_encrypt_key(struct aes128_ctx* ctx, const uint8_t* key) {
  KOYO_LAZY_CALL(Nettle(), nettle_aes128_set_encrypt_key, ctx, key);
}
void nettle_aes128_set_decrypt_key(struct aes128_ctx* ctx, const uint8_t* key) {
  KOYO_LAZY_CALL(Nettle(), nettle_aes128_set_decrypt_key, ctx, key);
}
// length must be a multiple of the 16-byte AES block; nettle crypts whole blocks from src to dst.
void nettle_aes128_encrypt(const struct aes128_ctx* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
  KOYO_LAZY_CALL(Nettle(), nettle_aes128_encrypt, ctx, length, dst, src);
}
void nettle_aes128_decrypt(const struct aes128_ctx* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
  KOYO_LAZY_CALL(Nettle(), nettle_aes128_decrypt, ctx, length, dst, src);
}
// The AES-256 setters read a 32-byte key.
void nettle_aes256_set_encrypt_key(struct aes256_ctx* ctx, const uint8_t* key) {
  KOYO_LAZY_CALL(Nettle(), nettle_aes256_set_encrypt_key, ctx, key);
}
void nettle_aes256_set_decrypt_key(struct aes256_ctx* ctx, const uint8_t* key) {
  KOYO_LAZY_CALL(Nettle(), nettle_aes256_set_decrypt_key, ctx, key);
}
void nettle_aes256_encrypt(const struct aes256_ctx* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
  KOYO_LAZY_CALL(Nettle(), nettle_aes256_encrypt, ctx, length, dst, src);
}
void nettle_aes256_decrypt(const struct aes256_ctx* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
  KOYO_LAZY_CALL(Nettle(), nettle_aes256_decrypt, ctx, length, dst, src);
}
// nettle updates iv in place to the last ciphertext block, and length is a multiple of blockSize.
void nettle_cbc_encrypt(const void* ctx, nettle_cipher_func* f, size_t blockSize, uint8_t* iv, size_t length,
                        uint8_t* dst, const uint8_t* src) {
  KOYO_LAZY_CALL(Nettle(), nettle_cbc_encrypt, ctx, f, blockSize, iv, length, dst, src);
}
void nettle_cbc_decrypt(const void* ctx, nettle_cipher_func* f, size_t blockSize, uint8_t* iv, size_t length,
                        uint8_t* dst, const uint8_t* src) {
  KOYO_LAZY_CALL(Nettle(), nettle_cbc_decrypt, ctx, f, blockSize, iv, length, dst, src);
}

void nettle_sha256_init(struct sha256_ctx* ctx) { KOYO_LAZY_CALL(Nettle(), nettle_sha256_init, ctx); }
void nettle_sha256_update(struct sha256_ctx* ctx, size_t length, const uint8_t* data) {
  KOYO_LAZY_CALL(Nettle(), nettle_sha256_update, ctx, length, data);
}
// nettle writes the first length bytes of the digest and resets ctx so it can be used again.
void nettle_sha256_digest(struct sha256_ctx* ctx, size_t length, uint8_t* digest) {
  KOYO_LAZY_CALL(Nettle(), nettle_sha256_digest, ctx, length, digest);
}
// SHA-384 runs on the SHA-512 context; nettle's header maps sha384_update to sha512_update, so
// that wrapper serves it too.
void nettle_sha384_init(struct sha512_ctx* ctx) { KOYO_LAZY_CALL(Nettle(), nettle_sha384_init, ctx); }
void nettle_sha384_digest(struct sha512_ctx* ctx, size_t length, uint8_t* digest) {
  KOYO_LAZY_CALL(Nettle(), nettle_sha384_digest, ctx, length, digest);
}
void nettle_sha512_init(struct sha512_ctx* ctx) { KOYO_LAZY_CALL(Nettle(), nettle_sha512_init, ctx); }
void nettle_sha512_update(struct sha512_ctx* ctx, size_t length, const uint8_t* data) {
  KOYO_LAZY_CALL(Nettle(), nettle_sha512_update, ctx, length, data);
}
void nettle_sha512_digest(struct sha512_ctx* ctx, size_t length, uint8_t* digest) {
  KOYO_LAZY_CALL(Nettle(), nettle_sha512_digest, ctx, length, digest);
}

// libmd's MD5, whose MD5Final takes the 16-byte output before the context.
void MD5Init(MD5_CTX* ctx) { KOYO_LAZY_CALL(Md(), MD5Init, ctx); }
void MD5Update(MD5_CTX* ctx, const uint8_t* data, size_t length) { KOYO_LAZY_CALL(Md(), MD5Update, ctx, data, length); }
void MD5Final(uint8_t digest[MD5_DIGEST_LENGTH], MD5_CTX* ctx) { KOYO_LAZY_CALL(Md(), MD5Final, digest, ctx); }

// libidn writes a newly allocated result to *out, which the caller frees; flags 0 allows
// unassigned code points.
int stringprep_profile(const char* in, char** out, const char* profile, Stringprep_profile_flags flags) {
  KOYO_LAZY_CALL(Idn(), stringprep_profile, in, out, profile, flags);
}

}  // extern "C"
