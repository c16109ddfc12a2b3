#include "front/Repair.h"

#include <cstring>
#include <memory>

#include "front/CPDFDriver.h"
#include "front/CPDFLib.h"
#include "front/StandIns.h"
#include "front/TextScan.h"
#include "front/DriverMessage.h"
#include "front/Log.h"
#include "front/kanafix.h"
#include "koyo/platform/FileCopy.h"
#include "koyo/platform/Files.h"
#include "koyo/platform/Locale.h"
#include "koyo/platform/ProcessDirs.h"
#include "koyo/platform/SystemError.h"

namespace kanafix {

namespace {

bool g_initialised = false;
std::string g_tempDir;

bool IsEmpty(const char* s) { return !s || !*s; }

int Fail(std::string* message, std::string text) {
  if (message) *message = std::move(text);
  return 1;
}

}  // namespace

bool InitializeProcess(const char* logPath, const char* tempDir) {
  if (g_initialised) return true;
  if (!koyo::platform::SelectJapaneseLocale()) return false;
  if (!IsEmpty(logPath)) OpenLog(logPath);
  if (tempDir) g_tempDir = tempDir;
  // The configuration files, unless the tool has already set the stand-ins
  // from its options. A file's bad lines are skipped.
  if (!StandInsConfigured()) (void)ConfigureStandIns(true, {});
  g_initialised = true;
  return true;
}

const std::string& ProcessTempDir() { return g_tempDir; }

namespace {

// The library instance kept for the whole process, with what its runs learn
// of its CMaps' codes (let go first: it points into the instance's CMaps).
struct Kept {
  std::unique_ptr<koyo::CPDFLib> library;
  std::unique_ptr<CodeConversions> conversions;
};

// A driver on the kept library instance; null when the instance cannot be
// made (tried again on the next call).
CPDFDriver* KeptDriver(const std::string& tempDir) {
  static Kept kept;
  if (!kept.library) {
    kept.library.reset(CPDFDriver::CreateLibrary(tempDir.c_str()));
    if (!kept.library) return nullptr;
    kept.conversions = std::make_unique<CodeConversions>();
  }
  return CPDFDriver::Create(kept.library.get(), kept.conversions.get());
}

// Runs the driver on runPath. False with the message in text after a failure.
// replaced (when given) receives the number of fonts replaced.
bool RunDriver(const char* runPath, const char* shownPath, bool keepOnFailure, const RepairOptions& options,
               std::string& text, koyo::platform::FileCopy* copy = nullptr, int* replaced = nullptr) {
  std::unique_ptr<CPDFDriver> driver(options.keepLibrary ? KeptDriver(options.tempDir)
                                                         : CPDFDriver::Create(options.tempDir.c_str()));
  if (!driver) {
    text = "cannot create PDFDriver";
    return false;
  }
  driver->SetKeepFileOnFailure(keepOnFailure);
  driver->SetDryRun(options.dryRun);
  driver->SetSkipPagesWithoutFonts(options.skipPagesWithoutFonts);
  driver->SetExplainFailures(options.explainFailures);
  driver->SetEmbed(options.embed);
  driver->SetObserver(options.observer);
  driver->SetPassword(options.password);
  driver->SetDisplayPath(shownPath);
  driver->SetPendingCopy(copy);
  driver->SetWriteOnlyChanges(options.writeOnlyChanges);
  const bool ok = driver->Run(runPath);
  if (replaced) *replaced = driver->ReplacedCount();
  if (ok) return true;
  text = driver->GetMessage();
  return false;
}

// Runs the driver on source while copy (started) copies it to its target, and
// makes sure the copy is complete when the run succeeds. On failure the
// target is removed and the message is in text.
bool RunWhileCopying(const char* source, const char* shownPath, const RepairOptions& options,
                     koyo::platform::FileCopy& copy, std::string& text, int* replaced = nullptr) {
  bool ok = RunDriver(source, shownPath, false, options, text, &copy, replaced);
  // A run that ends early (a file left as it is) has not waited for the copy.
  if (ok && !copy.Finish()) {
    SetDriverMessage(text, "system error: %s", koyo::platform::LastErrorText().c_str());
    ok = false;
  }
  if (!ok) {
    copy.Cancel();
    koyo::platform::RemoveFile(copy.Target().c_str());
  }
  return ok;
}

// Repairs the file at input in its place. The work is done on a copy beside it,
// which takes the file's place by one rename only once the repair has
// succeeded: a failure, a crash or a kill part way through never leaves a
// half-written update in the caller's file. The file is read while the copy is
// made.
int RepairInPlace(const char* input, const RepairOptions& options, std::string* message) {
  std::string text;
  std::string real;
  if (!koyo::platform::FileExists(input) || !koyo::platform::RealPath(input, real)) {
    // Nothing to copy: the driver reports the missing file or the unreadable one.
    if (RunDriver(input, input, true, options, text)) return 0;
    return Fail(message, text);
  }
  std::string work;
  if (!koyo::platform::MakeTempFile(koyo::platform::DirectoryOf(real).c_str(), koyo::platform::kTempPrefix, work)) {
    SetDriverMessage(text, "system error: %s", koyo::platform::LastErrorText().c_str());
    return Fail(message, text);
  }
  // The copy is opened for writing before it takes the file's permissions,
  // which may forbid writing.
  koyo::platform::FileCopy copy;
  // The copy will replace the file by rename: it goes to the disk as it is
  // made, beside the reading, and the rename has little left to wait for.
  copy.WriteBackAsCopied(true);
  if (!copy.Start(real.c_str(), work.c_str()) || !koyo::platform::CopyPermissions(real.c_str(), work.c_str())) {
    SetDriverMessage(text, "system error: %s", koyo::platform::LastErrorText().c_str());
    copy.Cancel();
    koyo::platform::RemoveFile(work.c_str());
    return Fail(message, text);
  }
  int replaced = 0;
  if (!RunWhileCopying(real.c_str(), input, options, copy, text, &replaced)) return Fail(message, text);
  // Nothing replaced: the file keeps its place, its bytes and its times.
  if (options.writeOnlyChanges && replaced == 0) {
    koyo::platform::RemoveFile(work.c_str());
    return 0;
  }
  if (!koyo::platform::RenameFile(work.c_str(), real.c_str())) {
    SetDriverMessage(text, "system error: %s", koyo::platform::LastErrorText().c_str());
    koyo::platform::RemoveFile(work.c_str());
    return Fail(message, text);
  }
  return 0;
}

}  // namespace

int RepairFile(const char* inputPath, const char* outputPath, const char* version, const RepairOptions& options,
               std::string* message) {
  std::string text;
  if (version && std::strcmp(version, KANAFIX_INTERFACE_VERSION) != 0) {
    SetDriverMessage(text, "Invalid Version: %s", version);
    return Fail(message, text);
  }
  // The stand-in configuration files count for a caller that did not
  // initialise the process too.
  if (!StandInsConfigured()) (void)ConfigureStandIns(true, {});
  const char* input = inputPath ? inputPath : "";
  const char* target = IsEmpty(outputPath) ? input : outputPath;
  const size_t limit = koyo::platform::MaxPathLength();
  if (std::strlen(input) >= limit || std::strlen(target) >= limit) {
    SetDriverMessage(text, "path too long: at most %zu bytes are accepted", limit - 1);
    return Fail(message, text);
  }
  // A dry run reads the input where it is and writes nothing.
  if (options.dryRun) return RunDriver(input, input, true, options, text) ? 0 : Fail(message, text);
  if (std::strcmp(input, target) == 0) return RepairInPlace(input, options, message);

  // The input is read while it is copied to the output; the update is
  // appended to the output once the copy is complete. A failed run leaves no
  // output behind: the copy is not a repaired file.
  koyo::platform::FileCopy copy;
  if (!copy.Start(input, target)) {
    SetDriverMessage(text, "system error: %s", koyo::platform::LastErrorText().c_str());
    return Fail(message, text);
  }
  if (!RunWhileCopying(input, options.explainFailures ? input : target, options, copy, text)) {
    return Fail(message, text);
  }
  return 0;
}

}  // namespace kanafix
