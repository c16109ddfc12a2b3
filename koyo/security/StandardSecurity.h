// The password algorithms of the standard security handler: padding a
// password, the document key computed from it, and the user and owner
// password checks of every revision (2 to 4: MD5 and RC4; 5 and 6: SHA-2 and
// AES-256). Also the checks of an Encrypt dictionary that need no password.
#pragma once
#include <cstdint>
#include <string>

namespace koyo {

class CPDFDict;
class ObjectTable;

// What the checks read from an Encrypt dictionary and the trailer's ID.
struct SecurityParams {
  int32_t revision = 2;
  // The document key's length in bytes (5 to 16 for revisions 2 to 4, 32 for 5 and 6).
  int32_t keyLength = 5;
  int32_t permissions = 0;
  std::string owner;      // O
  std::string user;       // U
  std::string ownerKey;   // OE (revisions 5 and 6)
  std::string userKey;    // UE
  std::string firstID;    // the first string of the trailer's ID; may be empty
  bool encryptMetadata = true;
};

class StandardSecurity {
public:
  static constexpr int32_t kPaddedSize = 32;
  // A password of revision 5 or 6 is used up to this many bytes (after SASLprep).
  static constexpr size_t kMaxUnicodePassword = 127;

  // Filter is a name; for "Standard", R is a number and O and U are strings;
  // in every case P is a number.
  static bool Verify(ObjectTable* doc, const CPDFDict& dict);
  // Filter is "Standard", R is 2 and V is present and 1: the 40-bit handler.
  static bool IsStandard(ObjectTable* doc, const CPDFDict& dict);

  // The first length bytes of text (-1: its own length, at most 32; 0 for a
  // null text), then the padding string up to 32 bytes.
  static void PadPassword(uint8_t destination[kPaddedSize], const char* text, int32_t length);
  // The document key of revisions 2 to 4 from a padded password.
  static std::string DocumentKey(const SecurityParams& params, const uint8_t padded[kPaddedSize]);

  // True when password (raw bytes for revisions 2 to 4, SASLprep-ed UTF-8
  // for 5 and 6) is the user password; the document key goes to key.
  static bool CheckUserPassword(const SecurityParams& params, const std::string& password, std::string& key);
  // The same for the owner password.
  static bool CheckOwnerPassword(const SecurityParams& params, const std::string& password, std::string& key);

  // The password hash of revisions 5 (SHA-256) and 6 (the iterated hash over
  // SHA-256, -384 and -512 and AES-128): over password, salt and, for owner
  // checks, the 48 bytes of U.
  static std::string PasswordHash(int32_t revision, const std::string& password, const std::string& salt,
                                  const std::string& userData);
};

}  // namespace koyo
