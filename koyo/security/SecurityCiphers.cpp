/*
 * Builds the per-object ciphers from a crypt method and derives their keys from the object key
 * through the build's CryptoProvider. RC4Cipher crypts in place with a keystream that continues
 * across calls, and IdentityCipher returns each length untouched. AESCipher works as a stream:
 * Start resets it, Update buffers input in pending_ and crypts whole blocks as soon as they may be
 * written out, and Finish pads or unpads the last block. Start needs a SetKey that left a valid
 * key, and after Finish, Update fails until Start is called again.
 */
#include "koyo/security/SecurityCiphers.h"

#include <algorithm>
#include <cstring>

#include "koyo/security/CryptoProvider.h"
#include "koyo/security/RC4.h"

namespace koyo {

namespace {

constexpr size_t kBlock = CryptoProvider::kAESBlock;

class RC4Cipher : public ObjectCipher {
public:
  void SetKey(const ObjectKey& key) override {
    std::string objectKey = ObjectCipherKey(key, false);
    rc4_.SetKey(reinterpret_cast<const uint8_t*>(objectKey.data()), objectKey.size());
    keyed_ = true;
  }
  int64_t Crypt(uint8_t* buffer, int64_t length) override {
    if (!keyed_ || length < 0) return -1;
    rc4_.Crypt(buffer, static_cast<size_t>(length));
    return length;
  }
  bool Start(bool) override { return keyed_; }

private:
  RC4 rc4_;
  bool keyed_ = false;
};

class IdentityCipher : public ObjectCipher {
public:
  void SetKey(const ObjectKey&) override {}
  int64_t Crypt(uint8_t*, int64_t length) override { return length; }
};

}  // namespace

std::unique_ptr<ObjectCipher> NewObjectCipher(CryptMethod method) {
  switch (method) {
    case CryptMethod::kRC4: return std::make_unique<RC4Cipher>();
    case CryptMethod::kAESV2: return std::make_unique<AESCipher>(false);
    case CryptMethod::kAESV3: return std::make_unique<AESCipher>(true);
    case CryptMethod::kIdentity: break;
  }
  // kIdentity, and any value outside the four cases, get the cipher that leaves data as it is.
  return std::make_unique<IdentityCipher>();
}

std::string ObjectCipherKey(const ObjectKey& key, bool aes) {
  std::string_view bytes(reinterpret_cast<const char*>(key.bytes), static_cast<size_t>(key.length));
  std::string digest = aes ? Crypto().Hash(CryptoProvider::Digest::kMD5, {bytes, "sAlT"})
                           : Crypto().Hash(CryptoProvider::Digest::kMD5, {bytes});
  // A 10-byte object key keeps 10 bytes of the 16-byte MD5; an object key of 16 bytes or more
  // keeps all 16.
  digest.resize(std::min<size_t>(static_cast<size_t>(key.length), 16));
  return digest;
}

void AESCipher::SetKey(const ObjectKey& key) {
  if (wholeDocumentKey_) {
    key_.assign(reinterpret_cast<const char*>(key.bytes), static_cast<size_t>(key.DocumentKeyLength()));
  } else {
    key_ = ObjectCipherKey(key, true);
  }
  // Any other length leaves key_ empty, and Start then refuses.
  if (key_.size() != 16 && key_.size() != 32) key_.clear();
}

int64_t AESCipher::Crypt(uint8_t*, int64_t) { return -1; }

bool AESCipher::Start(bool encrypt) {
  if (key_.empty()) return false;
  encrypt_ = encrypt;
  pending_.clear();
  haveIV_ = false;
  started_ = true;
  return true;
}

bool AESCipher::Flush(std::string& out, size_t keep) {
  size_t whole = pending_.size() / kBlock * kBlock;
  // keep rounds up to whole blocks: 32 pending bytes with keep 16 crypt 16 and hold back 16, while
  // 16 pending bytes are all held back.
  if (whole > keep) whole -= (keep + kBlock - 1) / kBlock * kBlock;
  else whole = 0;
  if (whole == 0) return true;
  size_t at = out.size();
  out.resize(at + whole);
  bool ok = Crypto().AESCBC(encrypt_, reinterpret_cast<const uint8_t*>(key_.data()), key_.size(), iv_,
                            reinterpret_cast<const uint8_t*>(pending_.data()), whole,
                            reinterpret_cast<uint8_t*>(out.data() + at));
  pending_.erase(0, whole);
  return ok;
}

bool AESCipher::Update(const char* in, int64_t length, std::string& out) {
  if (!started_ || length < 0) return false;
  pending_.append(in, static_cast<size_t>(length));
  if (encrypt_) {
    if (!haveIV_) {
      std::string iv = nextIV_;
      nextIV_.clear();
      // A test IV is used once, and only when it is exactly 16 bytes; otherwise random bytes are
      // drawn.
      if (iv.size() != kBlock) {
        iv.assign(kBlock, '\0');
        if (!Crypto().RandomBytes(reinterpret_cast<uint8_t*>(iv.data()), kBlock)) return false;
      }
      std::memcpy(iv_, iv.data(), kBlock);
      out.append(iv);
      haveIV_ = true;
    }
    return Flush(out, 0);
  }
  if (!haveIV_) {
    if (pending_.size() < kBlock) return true;
    // When decrypting, the first 16 bytes are the IV, not data.
    std::memcpy(iv_, pending_.data(), kBlock);
    pending_.erase(0, kBlock);
    haveIV_ = true;
  }
  // The last block carries the padding: it waits for Finish.
  return Flush(out, kBlock);
}

bool AESCipher::Finish(std::string& out) {
  if (!started_) return false;
  started_ = false;
  if (encrypt_) {
    if (!haveIV_ && !Update("", 0, out)) return false;
    // pending_ is under 16 bytes here, so pad is 1 to 16: 4 leftover bytes get 12 bytes of value
    // 12, and none get a full block of 16.
    const size_t pad = kBlock - pending_.size() % kBlock;
    pending_.append(pad, static_cast<char>(pad));
    return Flush(out, 0);
  }
  if (!haveIV_) return true;
  pending_.resize(pending_.size() / kBlock * kBlock);
  size_t at = out.size();
  if (!Flush(out, 0)) return false;
  if (out.size() > at) {
    const auto pad = static_cast<uint8_t>(out.back());
    bool valid = pad >= 1 && pad <= kBlock && out.size() - at >= pad;
    for (size_t k = 0; valid && k < pad; ++k) valid = static_cast<uint8_t>(out[out.size() - 1 - k]) == pad;
    if (valid) out.resize(out.size() - pad);
  }
  return true;
}

}  // namespace koyo
