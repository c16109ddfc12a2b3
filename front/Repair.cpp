#include "front/Repair.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include "front/CPDFDriver.h"
#include "front/CPDFLib.h"
#include "front/StandIns.h"
#include "front/TextScan.h"
#include "front/UpdateTarget.h"
#include "front/DriverMessage.h"
#include "front/InPlaceTarget.h"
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

// Runs the driver on runPath, its update going to target (null: runPath
// itself). False with the message in text after a failure.
bool RunDriver(const char* runPath, const char* shownPath, bool keepOnFailure, const RepairOptions& options,
               std::string& text, UpdateTarget* target = nullptr) {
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
  driver->SetUpdateTarget(target);
  driver->SetWriteOnlyChanges(options.writeOnlyChanges);
  if (driver->Run(runPath)) return true;
  text = driver->GetMessage();
  return false;
}

// A copy of the input being made while the run reads the input.
class CopyTarget : public UpdateTarget {
public:
  explicit CopyTarget(koyo::platform::FileCopy& copy) : copy_(copy) {}
  const std::string& Path() const override { return copy_.Target(); }
  bool Ready() override {
    const bool ok = copy_.Finish();
    error_ = errno;
    return ok;
  }
  // A failed copy is reported as when it is made before the run: by the
  // system's reason alone.
  DriverFailure Failure() const override {
    DriverFailure failure;
    SetDriverMessage(failure.message, "system error: %s", koyo::platform::ErrorText(error_).c_str());
    failure.quiet = true;
    return failure;
  }

private:
  koyo::platform::FileCopy& copy_;
  int error_ = 0;
};

// Runs the driver on source while copy (started) copies it to its target, and
// makes sure the copy is complete when the run succeeds. On failure the
// target is removed and the message is in text.
bool RunWhileCopying(const char* source, const char* shownPath, const RepairOptions& options,
                     koyo::platform::FileCopy& copy, std::string& text) {
  CopyTarget target(copy);
  bool ok = RunDriver(source, shownPath, false, options, text, &target);
  // A run that ends early (a file left as it is) has not waited for the copy.
  if (ok && !target.Ready()) {
    text = target.Failure().message;
    ok = false;
  }
  if (!ok) {
    copy.Cancel();
    koyo::platform::RemoveFile(copy.Target().c_str());
  }
  return ok;
}

// Repairs the file at input in its place by appending the update to it. The
// update is made in memory while the file is only read, and written in one go
// at the end; a run that fails after writing cuts the file back to its
// length, so a failed repair leaves the file byte for byte as it was. Other
// hard links to the file see the repair; its owner and permissions stay.
int RepairInPlace(const char* input, const RepairOptions& options, std::string* message) {
  std::string text;
  std::string real;
  if (!koyo::platform::FileExists(input) || !koyo::platform::RealPath(input, real)) {
    // Nothing to append to: the driver reports the missing file or the unreadable one.
    if (RunDriver(input, input, true, options, text)) return 0;
    return Fail(message, text);
  }
  InPlaceTarget target(real, input);
  if (!target.Open()) {
    if (target.NotWritable()) {
      SetDriverMessage(text, "file not writable: %s (%s)", input, koyo::platform::LastErrorText().c_str());
      LogLine("%%%%[ Error: %s ]%%%%", text.c_str());
    } else {
      SetDriverMessage(text, "system error: %s", koyo::platform::LastErrorText().c_str());
    }
    return Fail(message, text);
  }
  bool ok = RunDriver(real.c_str(), input, true, options, text, &target);
  if (ok && !target.Sync()) {
    SetDriverMessage(text, "system error: %s", koyo::platform::LastErrorText().c_str());
    ok = false;
  }
  if (ok) return 0;
  target.Restore();
  return Fail(message, text);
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
