// Output appended to a file that is still being made (a copy in progress):
// the file is opened for appending at once, but the bytes gather in memory,
// their positions counted from the length the file will have, and reach the
// file at the first Flush, after a wait for the file to be complete; later
// writes go straight to the file.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "koyo/object/StreamSave.h"

namespace koyo {

class PendingFileSave : public StreamSave {
public:
  // Waits until the file is complete; false (errno set) when it never will be.
  using Ready = std::function<bool()>;

  PendingFileSave() : StreamSave(kKindFile, "File") {}
  ~PendingFileSave() override;

  // Opens path, which will be length bytes long once complete, for
  // appending; nothing is written yet. False (error kept) when it cannot be
  // opened, for an empty path or a negative length.
  bool Open(const char* path, int64_t length, Ready ready);

  // The first call waits for the file, checks that it has the expected
  // length, and appends what was written so far. False on failure, with the
  // error kept (see Error).
  bool Flush() override;
  // Flushes and closes the file.
  void Close() override;
  // Drops what is still in memory and closes the file without flushing.
  void Discard();
  // Whether anything may have reached the file.
  bool Touched() const { return touched_; }

  int64_t Tell() override;
  int Seek(int64_t) override { return -1; }
  int64_t Size() override { return Tell(); }
  bool Error() const override { return error_ != 0; }
  std::string ErrorText() const override;
  void ClearError() override { error_ = 0; }

protected:
  int64_t Emit(const char* data, int64_t n) override;

private:
  void Fail(int e) {
    if (error_ == 0) error_ = e ? e : EIO;
  }

  std::string path_;
  int64_t base_ = -1;
  int64_t written_ = 0;
  Ready ready_;
  std::string bytes_;
  std::FILE* file_ = nullptr;
  bool flushed_ = false;
  bool touched_ = false;
  int error_ = 0;
};

}  // namespace koyo
