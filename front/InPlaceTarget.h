// The input of a repair in place as the target of its update: the update is
// appended to the file itself, in one write once it is complete, and only
// while the file is still the one the run read (the same device and inode,
// length and modification time).
#pragma once
#include <string>
#include <sys/stat.h>

#include "front/UpdateTarget.h"

namespace kanafix {

class InPlaceTarget : public UpdateTarget {
public:
  // path: the file (every link resolved); shown: its name in messages.
  InPlaceTarget(std::string path, std::string shown);
  ~InPlaceTarget() override;
  InPlaceTarget(const InPlaceTarget&) = delete;
  InPlaceTarget& operator=(const InPlaceTarget&) = delete;

  // Notes the state of the file and whether it may be written. False with
  // errno set when it cannot be read, is no regular file, or may not be
  // written (then NotWritable). The file is not opened for writing: a run
  // with nothing to change leaves no trace, not even for a file watcher.
  bool Open();
  // After a failed Open: the file may be read but not written.
  bool NotWritable() const { return notWritable_; }

  const std::string& Path() const override { return path_; }
  // True when the file is still as Open found it; decided once.
  bool Ready() override;
  // "file changed during the repair", or the system's reason alone.
  DriverFailure Failure() const override;

  // Hands what the run appended to the disk. False with errno set.
  bool Sync();
  // Takes back what the run appended: the file is cut to its length at Open.
  // Nothing is done unless Ready allowed the append and the path still names
  // the file: what others wrote is never cut.
  void Restore();

private:
  bool Grown() const;

  std::string path_;
  std::string shown_;
  int fd_ = -1;
  struct stat opened_ = {};
  bool notWritable_ = false;
  bool decided_ = false;
  bool appending_ = false;
  bool changed_ = false;
  int error_ = 0;
};

}  // namespace kanafix
