/*
 * Drives RunBatch over planned files f0.pdf, f1.pdf and so on with fake repair functions, catching
 * its report and error streams in temporary files. FakeRepair staggers finishing times and mixes
 * in a failure, a killed worker and a file with nothing to do. The tests check that text and JSON
 * reports keep input order at any job count, that a lone file is repaired in the calling process
 * and several in workers, and that an exception there fails the file.
 */
#include "front/cli/Batch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "JsonValue.h"

namespace kanafix::cli {
namespace {

// Rewinds first because the stream has just been written to; the stream is closed here, so it must
// not be used afterwards.
std::string ReadAll(FILE* f) {
  std::rewind(f);
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  std::fclose(f);
  return text;
}

// Each planned file has input "fN.pdf" and output "out/fN.pdf"; the JSON test checks both names.
std::vector<PlannedFile> Files(size_t n) {
  std::vector<PlannedFile> files;
  for (size_t i = 0; i < n; ++i) {
    const std::string name = "f" + std::to_string(i) + ".pdf";
    files.push_back({name, "out/" + name, "", false});
  }
  return files;
}

// Later files finish first; file 2 fails, file 4 kills its worker, file 5 has
// nothing to do, the others replace one font each.
FileReport FakeRepair(const PlannedFile& file) {
  // This is the digit after 'f' in the planned input, so this repair only works for f0.pdf to
  // f9.pdf; with six files i runs from 0 to 5.
  const int i = file.input[1] - '0';
  // File 0 sleeps 180 ms and file 5 only 30 ms, so with several jobs the later files finish first.
  std::this_thread::sleep_for(std::chrono::milliseconds(30 * (6 - i)));
  // Kills the process running this repair, which the expected stderr reports as "worker killed by
  // signal 9 (Killed)".
  if (i == 4) std::raise(SIGKILL);
  FileReport r;
  // The expected headers are the planned names, so the report is not printed under this name.
  r.input = "worker's own idea of the name";
  r.ok = i != 2;
  r.pages = 1;
  if (!r.ok) r.message = "cannot open PDF Document: " + file.input;
  if (r.ok && i != 5) {
    FontVisit v;
    v.page = 1;
    v.resourceName = "F1";
    v.objectNumber = i + 1;
    v.generation = 0;
    v.subtype = "TrueType";
    v.baseFont = "IPAGothic";
    // One replaced font per successful file except f5, which makes up the "3 fonts replaced" in
    // the summary.
    r.replaced.push_back({v, "90ms-RKSJ-H"});
  }
  return r;
}

struct Outcome {
  int status;
  std::string out, err;
};

Outcome RunFiles(size_t files, const BatchSettings& settings, const RepairFunction& repair) {
  FILE* out = std::tmpfile();
  FILE* err = std::tmpfile();
  ProgressDisplay progress(err, false, 80);
  const int status = RunBatch(Files(files), settings, repair, out, err, progress);
  return {status, ReadAll(out), ReadAll(err)};
}

Outcome RunSix(int jobs, bool json) {
  BatchSettings settings;
  settings.jobs = jobs;
  settings.json = json;
  return RunFiles(6, settings, FakeRepair);
}

TEST(Batch, TextReportsComeInInputOrderWhateverOrderWorkersFinish) {
  const Outcome one = RunSix(1, false);
  const Outcome three = RunSix(3, false);
  EXPECT_EQ(one.status, 1);
  EXPECT_EQ(three.status, 1);
  EXPECT_EQ(three.out, one.out);
  EXPECT_EQ(three.err, one.err);

  std::istringstream lines(three.out);
  std::string line;
  std::vector<std::string> headers;
  while (std::getline(lines, line)) {
    // Report headers begin with the file name; failed files f2 and f4 show up only on stderr, so
    // they are missing from this list.
    if (line.rfind("f", 0) == 0) headers.push_back(line.substr(0, line.find(' ')));
  }
  EXPECT_EQ(headers, (std::vector<std::string>{"f0.pdf", "f1.pdf", "f3.pdf", "f5.pdf"}));
  EXPECT_NE(three.out.find("f5.pdf -> out/f5.pdf: 1 page, nothing to do"), std::string::npos) << three.out;

  EXPECT_EQ(three.err,
            "kanafix: f2.pdf: cannot open PDF Document: f2.pdf\n"
            "kanafix: f4.pdf: worker killed by signal 9 (Killed)\n"
            "6 files: 3 repaired, 1 with nothing to do, 2 failed; 3 fonts replaced\n"
            "failed: f2.pdf: cannot open PDF Document: f2.pdf\n"
            "failed: f4.pdf: worker killed by signal 9 (Killed)\n");
}

TEST(Batch, JsonHasOneLinePerFileInInputOrder) {
  const Outcome o = RunSix(3, true);
  EXPECT_EQ(o.status, 1);
  std::istringstream lines(o.out);
  std::string line;
  size_t index = 0;
  while (std::getline(lines, line)) {
    test::JsonValue v;
    std::string error;
    ASSERT_TRUE(test::ParseJson(line, &v, &error)) << error << ": " << line;
    EXPECT_EQ(v["file"].text, "f" + std::to_string(index) + ".pdf");
    EXPECT_EQ(v["output"].text, "out/f" + std::to_string(index) + ".pdf");
    EXPECT_EQ(v["status"].text, index == 2 || index == 4 ? "failed" : "ok") << line;
    ++index;
  }
  EXPECT_EQ(index, 6u);
}

// A single file is repaired in the tool's own process, several in workers;
// either way the report is the one the repair made, for the planned file.
TEST(Batch, OnlyASingleFileIsRepairedInTheCallingProcess) {
  const pid_t caller = ::getpid();
  // Succeeds only when run outside the caller's process: a lone file, repaired in the caller,
  // fails with status 1, while two files go to workers and give status 0.
  auto repair = [caller](const PlannedFile&) {
    FileReport r;
    r.ok = ::getpid() != caller;
    r.message = "repaired in the calling process";
    return r;
  };
  BatchSettings settings;
  settings.json = true;
  settings.summary = false;
  for (size_t count : {1u, 2u}) {
    SCOPED_TRACE(count);
    const Outcome o = RunFiles(count, settings, repair);
    EXPECT_EQ(o.status, count == 1 ? 1 : 0);
    EXPECT_NE(o.out.find("\"file\":\"f0.pdf\""), std::string::npos) << o.out;
    EXPECT_EQ(o.out.find("\"status\":\"failed\"") != std::string::npos, count == 1) << o.out;
  }
}

TEST(Batch, AnExceptionFromTheInProcessRepairFailsTheFile) {
  BatchSettings settings;
  settings.summary = false;
  // Only one file, so this repair runs in the calling process, where the thrown exception has to
  // be caught.
  auto repair = [](const PlannedFile&) -> FileReport { throw std::runtime_error("no memory left"); };
  const Outcome o = RunFiles(1, settings, repair);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "kanafix: f0.pdf: internal error: no memory left\n");
}

}  // namespace
}  // namespace kanafix::cli
