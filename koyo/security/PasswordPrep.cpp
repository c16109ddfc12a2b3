/*
 * Runs SASLprep through libidn, keeps the raw bytes when that fails, then trims the result to the
 * handler's byte limit.
 */
#include "koyo/security/PasswordPrep.h"

#include <stringprep.h>

#include <cstdlib>

#include "koyo/security/StandardSecurity.h"

namespace koyo {

std::string PrepareUnicodePassword(const std::string& password) {
  // The raw text is kept when it holds a zero byte, which c_str would cut short.
  std::string prepared = password;
  char* out = nullptr;
  // A password is a query: unassigned code points are allowed.
  if (password.find('\0') == std::string::npos &&
      stringprep_profile(password.c_str(), &out, "SASLprep", static_cast<Stringprep_profile_flags>(0)) ==
          STRINGPREP_OK &&
      out) {
    prepared = out;
  }
  std::free(out);
  if (prepared.size() > StandardSecurity::kMaxUnicodePassword) prepared.resize(StandardSecurity::kMaxUnicodePassword);
  return prepared;
}

}  // namespace koyo
