/*
 * Implements the RC4 key schedule and keystream over a 256-byte state held between calls.
 */
#include "koyo/security/RC4.h"

#include <utility>

namespace koyo {

void RC4::SetKey(const uint8_t* key, size_t length) {
  static const uint8_t kZero = 0;
  // An empty or null key becomes one zero byte, so the modulo below never divides by zero.
  if (!key || length == 0) {
    key = &kZero;
    length = 1;
  }
  for (int k = 0; k < 256; ++k) s_[k] = static_cast<uint8_t>(k);
  uint8_t j = 0;
  for (int k = 0; k < 256; ++k) {
    j = static_cast<uint8_t>(j + s_[k] + key[static_cast<size_t>(k) % length]);
    std::swap(s_[k], s_[j]);
  }
  i_ = j_ = 0;
}

void RC4::Crypt(uint8_t* buffer, size_t n) {
  for (size_t k = 0; k < n; ++k) {
    i_ = static_cast<uint8_t>(i_ + 1);
    j_ = static_cast<uint8_t>(j_ + s_[i_]);
    std::swap(s_[i_], s_[j_]);
    buffer[k] ^= s_[static_cast<uint8_t>(s_[i_] + s_[j_])];
  }
}

}  // namespace koyo
