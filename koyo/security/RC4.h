// The RC4 keystream cipher: a 256-byte permutation and two indices, keyed by
// 1 to 256 key bytes. Crypting continues the keystream from the last call;
// encrypting and decrypting are the same operation.
#pragma once
#include <cstddef>
#include <cstdint>

namespace koyo {

class RC4 {
public:
  // Runs the key schedule over the permutation (key bytes used cyclically)
  // and resets both indices. A key length of 0 is taken as one zero byte.
  void SetKey(const uint8_t* key, size_t length);
  // XORs the keystream over n bytes in place.
  void Crypt(uint8_t* buffer, size_t n);

private:
  uint8_t s_[256] = {};
  uint8_t i_ = 0;
  uint8_t j_ = 0;
};

}  // namespace koyo
