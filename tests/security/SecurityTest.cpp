// The standard security handler: key and password algorithms against values
// computed independently (tests/data/security/vectors.txt, written by
// tools/make_security_vectors.py with hashlib, RC4 written out and AES from
// python3-cryptography), the object ciphers, and encrypted files made by
// qpdf opened, read and saved.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "koyo/document/CPDFDoc.h"
#include "koyo/object/CPDFStream.h"
#include "koyo/object/CPDFText.h"
#include "koyo/object/ObjectKey.h"
#include "koyo/security/CryptoProvider.h"
#include "koyo/security/PasswordPrep.h"
#include "koyo/security/RC4.h"
#include "koyo/security/SecurityCiphers.h"
#include "koyo/security/SecurityHandler.h"
#include "koyo/security/StandardSecurity.h"
#include "koyo/structure/CPDFInfoDict.h"
#include "koyo/structure/CPDFPage.h"
#include "koyo/security/CPDFEncryptDict.h"
#include "tests/object/SyntaxTestUtil.h"
#include "tests/object/TempFileFixture.h"

namespace koyo {
namespace {

std::string Unhex(const std::string& hex) {
  // A field split on whitespace cannot be empty, so the vectors file writes "-" for an empty byte
  // string.
  if (hex == "-") return std::string();
  std::string out;
  // Pairs of hex digits become bytes; an odd trailing digit is ignored, and std::stoi throws on a
  // pair that is not hex.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

std::string Hex(const std::string& bytes) {
  // The digits are lowercase, so expected values in the vectors file must be lowercase to compare
  // equal.
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

// The vector lines of one kind, each split into its fields (the kind dropped).
std::vector<std::vector<std::string>> Vectors(const std::string& kind) {
  // The whole file is read again on each call; a missing file or a kind with no lines fails the
  // test through the EXPECTs but still returns, and the caller's loop then runs zero times.
  std::ifstream in(std::string(KOYO_TEST_DATA) + "/security/vectors.txt");
  EXPECT_TRUE(in.good());
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string first;
    fields >> first;
    if (first != kind) continue;
    std::vector<std::string> row;
    for (std::string f; fields >> f;) row.push_back(f);
    rows.push_back(row);
  }
  EXPECT_FALSE(rows.empty()) << kind;
  return rows;
}

std::string Crypted(ObjectCipher& cipher, bool encrypt, const std::string& in, const std::vector<size_t>& pieces) {
  std::string out;
  EXPECT_TRUE(cipher.Start(encrypt));
  size_t at = 0;
  for (size_t piece : pieces) {
    // A piece larger than what is left is clamped, so an oversized piece list ends in zero-length
    // updates.
    size_t n = std::min(piece, in.size() - at);
    EXPECT_TRUE(cipher.Update(in.data() + at, static_cast<int64_t>(n), out));
    at += n;
  }
  // Whatever the pieces did not cover goes in one last Update, which may be empty; an empty piece
  // list therefore feeds the whole input at once.
  EXPECT_TRUE(cipher.Update(in.data() + at, static_cast<int64_t>(in.size() - at), out));
  // Finish may still add output, such as a final block, so it is appended to the same string.
  EXPECT_TRUE(cipher.Finish(out));
  return out;
}

// ---- algorithms against independent values ----------------------------------

TEST(SecurityVectors, RC4KeystreamMatches) {
  for (const auto& v : Vectors("rc4")) {
    // Each line holds the key, the data and the expected hex output.
    std::string data = Unhex(v[1]);
    RC4 rc4;
    std::string k = Unhex(v[0]);
    rc4.SetKey(reinterpret_cast<const uint8_t*>(k.data()), k.size());
    // In two uneven calls: the keystream continues.
    rc4.Crypt(reinterpret_cast<uint8_t*>(data.data()), 3);
    // Splitting at byte 3 checks that the second Crypt continues the keystream instead of starting
    // it over.
    rc4.Crypt(reinterpret_cast<uint8_t*>(data.data()) + 3, data.size() - 3);
    EXPECT_EQ(Hex(data), v[2]);
  }
}

TEST(SecurityVectors, LegacyKeysAndPasswordChecks) {
  for (const auto& v : Vectors("legacy")) {
    SCOPED_TRACE("R " + v[0] + " user " + v[5]);
    // Fields: revision, key length, permissions, EncryptMetadata flag, first ID, user and owner
    // passwords, the O and U entries, and the expected key in hex.
    SecurityParams params;
    params.revision = std::stoi(v[0]);
    params.keyLength = std::stoi(v[1]);
    params.permissions = std::stoi(v[2]);
    params.encryptMetadata = v[3] == "1";
    params.firstID = Unhex(v[4]);
    const std::string user = Unhex(v[5]);
    const std::string owner = Unhex(v[6]);
    params.owner = Unhex(v[7]);
    params.user = Unhex(v[8]);
    const std::string expected = v[9];

    std::string key;
    ASSERT_TRUE(StandardSecurity::CheckUserPassword(params, user, key));
    EXPECT_EQ(Hex(key), expected);
    // Clearing the key makes the owner check produce it afresh instead of passing with the user
    // check's result.
    key.clear();
    ASSERT_TRUE(StandardSecurity::CheckOwnerPassword(params, owner, key));
    EXPECT_EQ(Hex(key), expected);
    // The owner password is no user password, and a wrong one is neither.
    EXPECT_FALSE(StandardSecurity::CheckUserPassword(params, owner, key));
    // Appending x changes the password only when it is shorter than 32 bytes, since bytes past 32
    // are ignored.
    if (user.size() < 32) {
      EXPECT_FALSE(StandardSecurity::CheckUserPassword(params, user + "x", key));
    }
    EXPECT_FALSE(StandardSecurity::CheckOwnerPassword(params, owner + "x", key));
    if (user.size() > 32) {
      // Only the first 32 bytes count.
      EXPECT_TRUE(StandardSecurity::CheckUserPassword(params, user.substr(0, 32) + "anything", key));
    }
  }
}

TEST(SecurityVectors, UnicodeKeysAndPasswordChecks) {
  for (const auto& v : Vectors("unicode")) {
    SCOPED_TRACE("R " + v[0] + " user " + v[1]);
    SecurityParams params;
    params.revision = std::stoi(v[0]);
    // The key length is fixed at 32 bytes for these revisions, and every line also supplies the
    // two encrypted key entries.
    params.keyLength = 32;
    const std::string user = Unhex(v[1]);
    const std::string owner = Unhex(v[2]);
    params.owner = Unhex(v[3]);
    params.user = Unhex(v[4]);
    params.ownerKey = Unhex(v[5]);
    params.userKey = Unhex(v[6]);
    std::string key;
    // Passwords go through PrepareUnicodePassword before the check, as a reader would prepare
    // them.
    ASSERT_TRUE(StandardSecurity::CheckUserPassword(params, PrepareUnicodePassword(user), key));
    EXPECT_EQ(Hex(key), v[7]);
    key.clear();
    ASSERT_TRUE(StandardSecurity::CheckOwnerPassword(params, PrepareUnicodePassword(owner), key));
    EXPECT_EQ(Hex(key), v[7]);
    // The owner password, not even prepared, must not open as the user password.
    EXPECT_FALSE(StandardSecurity::CheckUserPassword(params, owner, key));
    EXPECT_FALSE(StandardSecurity::CheckOwnerPassword(params, user + "x", key));
  }
}

TEST(SecurityVectors, PasswordHashes) {
  for (const auto& v : Vectors("hash")) {
    // Fields: revision, three hex byte strings passed in order, and the expected hash in hex.
    EXPECT_EQ(Hex(StandardSecurity::PasswordHash(std::stoi(v[0]), Unhex(v[1]), Unhex(v[2]), Unhex(v[3]))), v[4]);
  }
}

TEST(SecurityVectors, ObjectKeys) {
  for (const auto& v : Vectors("objkey")) {
    const std::string doc = Unhex(v[0]);
    // The two integers and the flag come straight from the vector line; the derived cipher key is
    // compared in hex.
    ObjectKey key = ObjectKey::Make(reinterpret_cast<const uint8_t*>(doc.data()), static_cast<int32_t>(doc.size()),
                                    std::stoi(v[1]), std::stoi(v[2]), nullptr);
    EXPECT_EQ(Hex(ObjectCipherKey(key, v[3] == "1")), v[4]) << v[0] << " " << v[1];
  }
}

TEST(SecurityVectors, AESStringsEncryptAndDecryptInAnyPieces) {
  for (const auto& v : Vectors("aes")) {
    const std::string docKey = Unhex(v[0]);
    const std::string plain = Unhex(v[2]);
    const std::string cipherText = Unhex(v[3]);
    if (docKey.size() == 16) {
      // AES-128 keys come from MD5 over the object key, so the provider's
      // cipher is checked on its own.
      std::string iv = Unhex(v[1]);
      // The padding is always 1 to 16 bytes of its own count: 39 bytes get 9, and a plaintext that
      // is a multiple of 16 gets a whole extra block of 16.
      const size_t pad = 16 - plain.size() % 16;
      const std::string padded = plain + std::string(pad, static_cast<char>(pad));
      std::string out(padded.size(), '\0');
      ASSERT_TRUE(Crypto().AESCBC(true, reinterpret_cast<const uint8_t*>(docKey.data()), 16,
                                  reinterpret_cast<uint8_t*>(iv.data()), reinterpret_cast<const uint8_t*>(padded.data()),
                                  padded.size(), reinterpret_cast<uint8_t*>(out.data())));
      // The vector holds the IV followed by the ciphertext; the prefix is taken from a fresh Unhex
      // of v[1], because iv is passed to AESCBC as writable.
      EXPECT_EQ(Hex(Unhex(v[1]) + out), v[3]);
      continue;
    }
    // A 32-byte document key is the key of every object (AES-256).
    AESCipher cipher(true);
    cipher.SetKey(ObjectKey::Make(reinterpret_cast<const uint8_t*>(docKey.data()), 32, 1, 0, nullptr));
    // Fixing the IV makes the encryption reproducible against the vector, where the cipher
    // otherwise chooses its own.
    cipher.SetNextIV(Unhex(v[1]));
    EXPECT_EQ(Hex(Crypted(cipher, true, plain, {5})), v[3]);
    // Decryption through no pieces, single bytes, a split straddling a block edge, exactly two
    // blocks, and one block plus a byte must all give the same plaintext.
    for (const std::vector<size_t>& pieces : std::vector<std::vector<size_t>>{{}, {1, 1, 1}, {15, 2}, {16, 16}, {17}}) {
      EXPECT_EQ(Crypted(cipher, false, cipherText, pieces), plain);
    }
  }
}

TEST(SecurityVectors, SASLprepMapsSpacesAndWidths) {
  // Half-width katakana become full-width (NFKC), the ideographic space a
  // space; ASCII stays; a password past 127 bytes is cut.
  EXPECT_EQ(PrepareUnicodePassword("\xEF\xBD\xB6\xEF\xBE\x85\xE3\x80\x80" "fix"), "\xE3\x82\xAB\xE3\x83\x8A fix");
  EXPECT_EQ(PrepareUnicodePassword("user"), "user");
  // 200 ASCII bytes are cut to 127.
  EXPECT_EQ(PrepareUnicodePassword(std::string(200, 'a')).size(), 127u);
  // Text SASLprep refuses (not UTF-8) is used as it is.
  EXPECT_EQ(PrepareUnicodePassword("\xFF\xFE"), "\xFF\xFE");
}

// ---- the ciphers ---------------------------------------------------------------

TEST(ObjectCiphers, PadPasswordCutsAndFills) {
  uint8_t padded[32];
  // A length of -1 reads a C string; abc fills 3 bytes and the padding string begins at byte 3.
  StandardSecurity::PadPassword(padded, "abc", -1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(padded), 4), std::string("abc\x28", 4));
  // With 3 bytes used, byte 31 is padding index 28.
  EXPECT_EQ(padded[31], 0x64);  // the padding string's 29th byte
  StandardSecurity::PadPassword(padded, std::string(40, 'x').c_str(), -1);
  // A 40-byte password keeps only its first 32 bytes.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(padded), 32), std::string(32, 'x'));
  // A null password gives the padding string alone whatever the length passed, so byte 0 is the
  // padding's first byte again.
  StandardSecurity::PadPassword(padded, nullptr, 5);
  EXPECT_EQ(padded[0], 0x28);
  EXPECT_EQ(padded[31], 0x7A);
}

TEST(ObjectCiphers, RC4InBlocksEqualsAtOnceAndNeedsAKey) {
  const uint8_t docKey[5] = {1, 2, 3, 4, 5};
  ObjectKey key = ObjectKey::Make(docKey, 9, 0, nullptr);
  std::string data(10000, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 31);
  auto whole = NewObjectCipher(CryptMethod::kRC4);
  whole->SetKey(key);
  std::string once = data;
  EXPECT_EQ(whole->Crypt(reinterpret_cast<uint8_t*>(once.data()), 10000), 10000);
  auto blocks = NewObjectCipher(CryptMethod::kRC4);
  blocks->SetKey(key);
  std::string pieces = data;
  int64_t at = 0;
  // 4096 plus 4096 plus 1808 is 10000; RC4 continues its keystream across calls, so the three
  // calls match one call over the whole buffer.
  for (int64_t n : {4096, 4096, 1808}) {
    EXPECT_EQ(blocks->Crypt(reinterpret_cast<uint8_t*>(pieces.data()) + at, n), n);
    at += n;
  }
  EXPECT_EQ(once, pieces);
  EXPECT_NE(once, data);

  auto unkeyed = NewObjectCipher(CryptMethod::kRC4);
  std::string untouched = data.substr(0, 16);
  // A cipher with no key returns -1 and leaves the bytes as they were.
  EXPECT_EQ(unkeyed->Crypt(reinterpret_cast<uint8_t*>(untouched.data()), 16), -1);
  EXPECT_EQ(untouched, data.substr(0, 16));
  std::string out;
  // Start also fails without a key, for RC4 and for AESV2 alike.
  EXPECT_FALSE(unkeyed->Start(false));
  EXPECT_FALSE(NewObjectCipher(CryptMethod::kAESV2)->Start(false));
}

TEST(ObjectCiphers, AESDecryptionIsLenientAboutBrokenData) {
  const std::string docKey(16, '\x11');
  ObjectKey key = ObjectKey::Make(reinterpret_cast<const uint8_t*>(docKey.data()), 16, 4, 0, nullptr);
  AESCipher cipher(false);
  cipher.SetKey(key);
  const std::string plain = "Japan1 and more than one block of text";
  const std::string made = Crypted(cipher, true, plain, {});
  EXPECT_EQ(made.size(), 16 + 48u);  // IV, then 39 bytes padded to 48
  // Decrypting strips the IV and the 9 padding bytes, giving back all 39 bytes.
  EXPECT_EQ(Crypted(cipher, false, made, {}), plain);
  // Two encryptions differ (random IVs) but decrypt alike.
  const std::string again = Crypted(cipher, true, plain, {});
  EXPECT_NE(again, made);
  EXPECT_EQ(Crypted(cipher, false, again, {}), plain);

  const struct {
    const char* name;
    std::string data;
    std::string plain;
  } cases[] = {
      {"shorter than the IV", made.substr(0, 10), ""},
      {"IV only", made.substr(0, 16), ""},
      {"partial last block dropped", made.substr(0, 16 + 32 + 5), plain.substr(0, 32)},
      {"line end after the blocks", made + "\r\n", plain},
  };
  for (const auto& c : cases) EXPECT_EQ(Crypted(cipher, false, c.data, {}), c.plain) << c.name;
  // A block whose padding is not valid is kept whole.
  std::string twoBlocks = Crypted(cipher, false, made.substr(0, 16 + 32), {});
  EXPECT_EQ(twoBlocks, plain.substr(0, 32));
}

// ---- which cipher a string or stream gets ------------------------------------------

// A handler read from the text of an Encrypt dictionary (check strings of
// zeros: no password opens it, and none is needed to choose ciphers).
std::unique_ptr<SecurityHandler> HandlerOf(const std::string& entries) {
  const std::string zeros = "<" + std::string(64, '0') + ">";
  // The O and U strings hold 32 zero bytes each, and /P -4 gives the permissions; the caller's
  // entries fill in the rest.
  auto value = test::Parse("<< /Filter /Standard /O " + zeros + " /U " + zeros + " /P -4 " + entries + " >>");
  CPDFEncryptDict dict;
  // Verify must accept the dictionary before Realize takes its entries.
  EXPECT_TRUE(CPDFEncryptDict::Verify(nullptr, value.get()));
  EXPECT_TRUE(dict.Realize(nullptr, value.get()));  // takes the entries; the emptied value stays ours
  return SecurityHandler::FromDict(nullptr, dict, "");
}

// "identity", "RC4" or "AES" by what the keyed cipher does to a few bytes.
std::string Kind(std::unique_ptr<ObjectCipher> cipher) {
  const uint8_t docKey[16] = {9, 8, 7};
  cipher->SetKey(ObjectKey::Make(docKey, 16, 3, 0, nullptr));
  // An AES cipher is recognised by its 16-byte block size, without encrypting anything.
  if (cipher->BlockSize() == 16) return "AES";
  std::string bytes = "abcdef";
  EXPECT_EQ(cipher->Crypt(reinterpret_cast<uint8_t*>(bytes.data()), 6), 6);
  // Only the identity cipher leaves the six bytes unchanged once it has a key.
  return bytes == "abcdef" ? "identity" : "RC4";
}

TEST(CipherChoice, CryptFiltersXRefStreamsAndMetadata) {
  const std::string filters =
      "/V 4 /R 4 /CF << /StdCF << /CFM /AESV2 >> /Mine << /CFM /V2 >> >> /StmF /StdCF /StrF /StdCF ";
  const struct {
    const char* entries;
    const char* stream;
    const char* kind;
  } cases[] = {
      {"/V 2 /R 3 /Length 128", "<< /Length 3 >>", "RC4"},
      {"/V 2 /R 3 /Length 128", "<< /Type /XRef >>", "identity"},
      {"/V 2 /R 3 /Length 128", "<< /Type /Metadata >>", "RC4"},  // no EncryptMetadata before version 4
      {"", "<< /Length 3 >>", "AES"},
      {"", "<< /Type /Metadata /Subtype /XML >>", "AES"},
      {"/EncryptMetadata false", "<< /Type /Metadata /Subtype /XML >>", "identity"},
      {"", "<< /Type /XRef /W [1 2 1] >>", "identity"},
      {"", "<< /Filter /Crypt >>", "identity"},
      {"", "<< /Filter /Crypt /DecodeParms << /Name /Identity >> >>", "identity"},
      {"", "<< /Filter [/Crypt /FlateDecode] /DecodeParms [<< /Name /Mine >> null] >>", "RC4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.entries) + " " + c.stream);
    // Entries that begin with /V are a complete version 2 dictionary; every other case, including
    // an empty one and /EncryptMetadata false, is appended to the version 4 filters.
    auto handler = HandlerOf(*c.entries == '/' && std::string(c.entries).rfind("/V ", 0) == 0
                                 ? c.entries
                                 : filters + c.entries);
    auto dict = test::Parse(c.stream);
    // The parsed stream dictionary alone decides the stream's cipher here; no stream data is
    // involved.
    EXPECT_EQ(Kind(handler->NewStreamCipher(static_cast<CPDFDict&>(*dict))), c.kind);
  }
  // Strings follow StrF, whatever the streams do.
  EXPECT_EQ(Kind(HandlerOf("/V 4 /R 4 /CF << /StdCF << /CFM /AESV2 >> >> /StmF /StdCF /StrF /Identity")->NewCipher()),
            "identity");
  EXPECT_EQ(Kind(HandlerOf("/V 4 /R 4 /CF << /StdCF << /CFM /V2 >> >> /StmF /Identity /StrF /StdCF")->NewCipher()),
            "RC4");
}

// ---- encrypted documents ----------------------------------------------------------

class EncryptedDocument : public ::testing::Test {
protected:
  static std::string Seed(const std::string& name) {
    // Each name maps to a file in the fuzz corpus under the source tree.
    return std::string(KOYO_SOURCE_DIR) + "/tests/fuzz/corpus/fuzz_encrypted/" + name + ".pdf";
  }
  static std::string Producer(CPDFDoc& doc) {
    auto* info = dynamic_cast<CPDFInfoDict*>(doc.GetTrailer()->Get_Info());
    CPDFText* producer = info ? info->Get_Producer() : nullptr;
    // An empty string stands for a missing Info dictionary, a missing Producer, or one that cannot
    // be read.
    return producer ? std::string(producer->c_str(), static_cast<size_t>(producer->Length())) : std::string();
  }
  // The first page's content stream, decrypted and inflated (qpdf compresses it).
  static std::string Contents(CPDFDoc& doc) {
    CPDFPage* page = doc.GetPage(0);
    CPDFObject* contents = page ? page->GetValue(&doc, "Contents") : nullptr;
    auto* stream = dynamic_cast<CPDFStream*>(contents);
    if (!stream || !stream->GetData()) return "";
    // The buffer holds 64 KiB; a larger inflated content stream makes uncompress fail, and an
    // empty string is returned.
    std::string out(1 << 16, '\0');
    // length goes in as the buffer size and comes back as the inflated size, which the resize then
    // keeps.
    uLongf length = out.size();
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(stream->GetData()),
                   static_cast<uLong>(stream->GetSize())) != Z_OK) {
      return "";
    }
    out.resize(length);
    return out;
  }
  test::ScratchDir dir_;
};

TEST_F(EncryptedDocument, EveryHandlerOpensWithItsPasswordsAndReadsPlainValues) {
  const struct {
    const char* name;
    const char* handler;
  } files[] = {
      {"rc4-40", "RC4 40-bit, revision 2"},          {"rc4-40-user", "RC4 40-bit, revision 2"},
      {"rc4-128", "RC4 128-bit, revision 3"},        {"rc4-128-user", "RC4 128-bit, revision 3"},
      {"aes-128", "AES-128, revision 4"},            {"aes-128-user-clearmeta", "AES-128, revision 4"},
      {"aes-256", "AES-256, revision 6"},            {"aes-256-user", "AES-256, revision 6"},
      {"aes-256-clearmeta", "AES-256, revision 6"},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    // Only files whose name contains -user need a password to open.
    const bool needsPassword = std::strstr(f.name, "-user") != nullptr;
    for (const char* password : {static_cast<const char*>(nullptr), "user", "owner", "wrong"}) {
      CPDFDoc doc;
      // Traced: no password opens only the files that need none; user and owner always open; wrong
      // opens only the files that need none.
      const bool opens = password ? std::strcmp(password, "wrong") != 0 || !needsPassword : !needsPassword;
      ASSERT_EQ(doc.Open(nullptr, Seed(f.name).c_str(), password), opens) << (password ? password : "(none)");
      if (!opens) {
        // A missing password and a wrong one fail with different error texts.
        EXPECT_EQ(doc.GetError().Factor, password ? "incorrect password" : "encrypted document");
        continue;
      }
      EXPECT_TRUE(doc.IsEncrypted());
      EXPECT_EQ(doc.DescribeSecurity(), f.handler);
      EXPECT_EQ(Producer(doc), "Kanafix make_examples.py");
      EXPECT_NE(Contents(doc).find("BT"), std::string::npos);
    }
  }
}

// A version 2 dictionary without Length opens with the key length the
// password check confirms (the default 40 bits fails here, 128 holds); a
// wrong password stays wrong.
TEST_F(EncryptedDocument, KeyLengthMissingOrImpossible) {
  std::ifstream in(Seed("rc4-128-user"), std::ios::binary);
  const std::string seed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t at = seed.find("/Standard /Length 128");
  ASSERT_NE(at, std::string::npos);
  // Each replacement covers as many bytes as the new entry has, so nothing after it moves; either
  // way the dictionary is left with no Length entry.
  for (const char* entry : {"/Standard /Wength 128", "/Standard /Length128 4"}) {
    SCOPED_TRACE(entry);
    std::string bytes = seed;
    bytes.replace(at, std::strlen(entry), entry);
    // The edited bytes go to a scratch file, whose path is returned.
    const std::string path = dir_.Write("length.pdf", bytes);
    {
      CPDFDoc wrong;
      // Whatever key length is tried, a wrong password must still be reported as incorrect.
      ASSERT_FALSE(wrong.Open(nullptr, path.c_str(), "wrong"));
      EXPECT_EQ(wrong.GetError().Factor, "incorrect password");
    }
    CPDFDoc doc;
    ASSERT_TRUE(doc.Open(nullptr, path.c_str(), "user")) << doc.GetError().Factor;
    EXPECT_EQ(doc.DescribeSecurity(), "RC4 128-bit, revision 3");
    EXPECT_EQ(Producer(doc), "Kanafix make_examples.py");
  }
}

TEST_F(EncryptedDocument, SavedWholeOrAppendedWithTheDocumentsOwnKey) {
  for (const char* name : {"rc4-40-user", "aes-128-user-clearmeta", "aes-256-user"}) {
    SCOPED_TRACE(name);
    for (bool incremental : {true, false}) {
      // Separate copies keep the incremental and the whole save apart.
      const std::string copy = dir_.Path(std::string(name) + (incremental ? "-inc.pdf" : "-whole.pdf"));
      std::filesystem::copy_file(Seed(name), copy, std::filesystem::copy_options::overwrite_existing);
      {
        CPDFDoc doc;
        ASSERT_TRUE(doc.Open(nullptr, copy.c_str(), "owner"));
        // Saving to the path the document was opened from: incremental appends to it, otherwise
        // the whole file is rewritten.
        ASSERT_TRUE(doc.Save(copy.c_str(), incremental, false)) << doc.GetError().Factor;
        ASSERT_TRUE(doc.Flush()) << doc.GetError().Factor;
      }
      std::ifstream in(copy, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // The stamped Producer is written encrypted, never as plain text.
      EXPECT_EQ(bytes.find("libkoyo"), std::string::npos);
      // The saved file is still encrypted.
      EXPECT_NE(bytes.find("/Encrypt"), std::string::npos);
      CPDFDoc doc;
      // Reopening with the user password and reading the stamped Producer shows the save used the
      // document's own key.
      ASSERT_TRUE(doc.Open(nullptr, copy.c_str(), "user")) << doc.GetError().Factor;
      EXPECT_EQ(Producer(doc), "libkoyo");
      EXPECT_NE(Contents(doc).find("BT"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace koyo
