// A copy of one regular file onto another, run either at once or on a thread
// of its own, so that the caller can go on reading the source while the copy
// is made.
#pragma once
#include <atomic>
#include <string>
#include <sys/types.h>
#include <thread>

namespace koyo::platform {

class FileCopy {
public:
  FileCopy() = default;
  FileCopy(const FileCopy&) = delete;
  FileCopy& operator=(const FileCopy&) = delete;
  // A copy still running is cancelled, and its target removed.
  ~FileCopy();

  // Copies source over target and returns when it is done, with the same
  // result and cleanup as Start followed by Finish.
  bool Run(const char* source, const char* target);

  // Opens both files and starts copying on a thread of its own (a small file
  // is copied at once, before Start returns; Finish and Cancel treat it as
  // any other copy). The checks are
  // made here: the source must be a regular file, the target a regular file or
  // missing, and the two must not be one file. False with errno set when the
  // copy cannot start; nothing is then left behind.
  bool Start(const char* source, const char* target);

  // Waits for the copy started by Start to end. True when every byte reached
  // the target; false with errno set otherwise, and the target, cut short, is
  // removed. Later calls give the same result.
  bool Finish();

  // Stops a running copy as soon as it can, waits for it and removes the
  // target. Does nothing once Finish has returned.
  void Cancel();

  // Asks, before Start or Run, that each part copied be handed to the disk
  // at once (the system's write-back started for it) rather than left in
  // memory. For a copy that will replace a file by rename: a file system
  // that writes the whole new file out at that rename (ext4 does, so that
  // the replaced file's data is not lost to a crash) then finds it mostly
  // written, and the waiting is done here, beside the reading, instead.
  void WriteBackAsCopied(bool on) { writeBack_ = on; }

  // The target named to Start.
  const std::string& Target() const { return target_; }

private:
  enum class State { kIdle, kRunning, kDone };

  bool Open(const char* source, const char* target);
  void Copy();
  bool Conclude();

  State state_ = State::kIdle;
  int in_ = -1;
  int out_ = -1;
  off_t size_ = 0;
  std::string target_;
  std::thread worker_;
  std::atomic<bool> cancel_{false};
  // Set by the copying thread, read after it has been joined.
  bool copied_ = false;
  bool writeBack_ = false;
  int error_ = 0;
  // The result Finish gives.
  bool result_ = false;
  int resultError_ = 0;
};

}  // namespace koyo::platform
