// Fuzz target: an encrypted file opened, read and written again. The input is
// written to a file and opened with no password, with the user password
// "user" and with the owner password "owner" (the passwords of the seeds);
// every object of the newest cross-reference section is loaded, which
// decrypts its strings and streams, and a document that opened is saved
// whole to a new file, which encrypts everything again, and opened again
// with the same password. Mutations reach the Encrypt dictionary (versions,
// revisions, key lengths, crypt filters, check strings) and the encrypted
// objects alike.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "FuzzCheck.h"
#include "FuzzScratch.h"
#include "koyo/document/CPDFDoc.h"
#include "koyo/object/CPDFException.h"
#include "koyo/object/CPDFObjRef.h"

namespace {

using namespace koyo;
using namespace koyo::fuzz;

// Objects loaded at most, so that a huge declared size does not make one input slow.
constexpr int32_t kMaxObjects = 2000;

void LoadEveryObject(CPDFDoc& doc) {
  CPDFXRef* xref = doc.GetXRefs().size() > 1 ? doc.GetXRefs()[1].get() : nullptr;
  if (!xref) return;
  int32_t loaded = 0;
  for (const auto& [number, entry] : xref->GetEntries()) {
    if (!entry.inUse) continue;
    if (++loaded > kMaxObjects) break;
    doc.GetObj(CPDFObjRef(entry.objNum, entry.genNum));
  }
}

void OpenReadAndRewrite(const std::filesystem::path& input, const std::filesystem::path& output,
                        const char* password) {
  CPDFDoc doc;
  if (!doc.Open(nullptr, input.c_str(), password)) {
    Check(!doc.GetError().IsEmpty(), "a document that fails to open says why");
    return;
  }
  LoadEveryObject(doc);
  // An FDF document is saved from its update section alone, encrypted or not:
  // there is nothing whole to open again.
  if (!doc.IsEncrypted() || doc.IsFDF()) return;
  const bool saved = doc.Save(output.c_str(), false, false) && doc.Flush();
  if (!saved) {
    Check(!doc.GetError().IsEmpty(), "a save that fails says why");
    std::filesystem::remove(output);
    return;
  }
  doc.Close();
  CPDFDoc again;
  const bool reopened = again.Open(nullptr, output.c_str(), password);
  Check(reopened, "a document saved with its own key opens again with the same password",
        again.GetError().Factor);
  again.Close();
  std::filesystem::remove(output);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path dir = ScratchDir();
  const std::filesystem::path input = dir / "input.pdf";
  const std::filesystem::path output = dir / "output.pdf";
  WriteBytes(input, data, size);
  for (const char* password : {static_cast<const char*>(nullptr), "user", "owner"}) {
    OpenReadAndRewrite(input, output, password);
  }
  const std::string after = ReadBytes(input);
  Check(after.size() == size && (size == 0 || std::memcmp(after.data(), data, size) == 0),
        "reading a document leaves its file unchanged");
  std::filesystem::remove(input);
  Check(NamesIn(dir).empty(), "reading a document leaves no files behind", Joined(NamesIn(dir)));
  return 0;
}
