#include "front/CPDFLib.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "koyo/document/CPDFDoc.h"
#include "koyo/font/FontFactory.h"
#include "koyo/platform/ProcessDirs.h"
#include "koyo/structure/CPDFExtGState.h"

namespace koyo {

namespace {

// The directory with one trailing separator, or empty for a null or empty one.
std::string DirectoryValue(const char* dir) {
  // A null or empty directory stays unset. Otherwise exactly one separator is added when missing:
  // "fonts" becomes "fonts/", and "fonts/" stays as it is.
  if (dir == nullptr || dir[0] == '\0') return std::string();
  std::string value(dir);
  if (value.back() != '/') value.push_back('/');
  return value;
}

// Guards g_standIns. The settings are copied only in Initialize, so SetProcessStandIns affects
// only instances created after it.
std::mutex g_standInsLock;
StandInSettings g_standIns;

}  // namespace

void CPDFLib::SetProcessStandIns(const StandInSettings& settings) {
  std::lock_guard<std::mutex> hold(g_standInsLock);
  g_standIns = settings;
}

CPDFLib* CPDFLib::Create(const char* tempDir, const char* cmapDir, const char* metricsDir, const char* afmDir,
                         const char* version) {
  // A null version skips the check. Any other string must equal kVersion exactly.
  if (version != nullptr && std::strcmp(version, kVersion) != 0) return nullptr;
  // The nothrow form makes an allocation failure return null instead of throwing.
  CPDFLib* lib = new (std::nothrow) CPDFLib;
  if (lib == nullptr) return nullptr;
  // A failed setup deletes the half-built instance, so the caller gets either null or a ready
  // library.
  if (!lib->Initialize(tempDir, cmapDir, metricsDir, afmDir)) {
    delete lib;
    return nullptr;
  }
  return lib;
}

CPDFLib::~CPDFLib() = default;

bool CPDFLib::Initialize(const char* tempDir, const char* cmapDir, const char* metricsDir, const char* afmDir) {
  InstallFontMaker(makers_);
  InstallGraphicsMakers(makers_);
  {
    // The lock is held only for the copy, so a concurrent SetProcessStandIns cannot leave the
    // settings half-written.
    std::lock_guard<std::mutex> hold(g_standInsLock);
    systemFonts_.SetStandInSettings(g_standIns);
  }
  std::string temp = DirectoryValue(tempDir);
  // The directory, the prefix, the unique part and the terminator must fit the buffer. With a
  // two-character prefix, a 252-character directory needs 252+2+6+1=261 bytes, more than 260, so
  // it fails before any directory is stored or made process-wide.
  if (temp.size() + std::strlen(platform::kTempPrefix) + kTempUniqueLength + 1 > kTempPathBufferSize) {
    return false;
  }
  tempDir_ = std::move(temp);
  platform::SetProcessTempDirectory(tempDir_);
  cmapDir_ = DirectoryValue(cmapDir);
  platform::SetProcessCMapDirectory(cmapDir_);
  metricsDir_ = DirectoryValue(metricsDir);
  afmDir_ = DirectoryValue(afmDir);
  // The metrics directory goes only to the resource cache, not to a process-wide place.
  resources_.SetMetricsDirectory(metricsDir_);
  platform::SetProcessAFMDirectory(afmDir_);
  return true;
}

TrueTypeInfo* CPDFLib::GetTrueTypeInfo(const char* name) {
  platform::ScopedLock hold(&lock_);
  return systemFonts_.GetTrueTypeInfo(name);
}

SystemFontCatalog::Lookup CPDFLib::LookUpFont(const char* name, const char* encoding, const char* otherName) {
  platform::ScopedLock hold(&lock_);
  return systemFonts_.LookUp(name, encoding, otherName);
}

SystemFontCatalog::Lookup CPDFLib::StandInOf(const char* name, const char* encoding) {
  platform::ScopedLock hold(&lock_);
  return systemFonts_.StandInOf(name, encoding);
}

bool CPDFLib::HasJapaneseFace() {
  platform::ScopedLock hold(&lock_);
  return systemFonts_.HasJapaneseFace();
}

std::vector<SystemFontCatalog::StandInRow> CPDFLib::ListStandIns() {
  platform::ScopedLock hold(&lock_);
  return systemFonts_.ListStandIns();
}

CMapFile* CPDFLib::GetCMap(const char* name) {
  if (name == nullptr) return nullptr;
  platform::ScopedLock hold(&lock_);
  return resources_.GetCMap(name);
}

EncodingTable* CPDFLib::GetEncodingTable(const char* name) {
  if (name == nullptr) return nullptr;
  platform::ScopedLock hold(&lock_);
  return resources_.GetEncodingTable(name);
}

AFMFile* CPDFLib::GetAFM(const char* name) {
  if (name == nullptr) return nullptr;
  platform::ScopedLock hold(&lock_);
  return resources_.GetAFM(name);
}

CPDFFontDesc* CPDFLib::GetStdFontDesc(const char* name) {
  if (name == nullptr) return nullptr;
  platform::ScopedLock hold(&lock_);
  // The AFM file comes straight from the resource cache, so the lock is not taken a second time.
  return stdFontDescs_.Get(name, resources_.GetAFM(name));
}

const std::vector<int32_t>& CPDFLib::GetCIDWidths(TrueTypeInfo& face, const char* baseFont) {
  platform::ScopedLock hold(&lock_);
  return cidWidths_.Get(face, baseFont);
}

CPDFDoc* CPDFLib::OpenDoc(const char* path, const char* password, CPDFException* error) {
  // The unique_ptr deletes the document on every early return.
  auto doc = std::unique_ptr<CPDFDoc>(new (std::nothrow) CPDFDoc);
  if (!doc) {
    if (error) *error = CPDFException("CPDFLib", "OpenDoc", CPDFException::kRuntimeLibrary, "out of memory");
    return nullptr;
  }
  // Documents opened for a repair are read as readers read them: a damaged
  // file by the objects found in it.
  doc->SetRecoverDamaged(true);
  if (!doc->Open(this, path, password)) {
    // The failure record is copied out before the unique_ptr destroys the document.
    if (error) *error = doc->GetError();
    return nullptr;
  }
  // Ownership passes to the caller, who must give the document back through CloseDoc.
  return doc.release();
}

void CPDFLib::CloseDoc(CPDFDoc* doc) {
  if (!doc) return;
  // The document is closed before it is deleted.
  doc->Close();
  delete doc;
}

}  // namespace koyo
