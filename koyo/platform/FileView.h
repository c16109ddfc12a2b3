// A whole regular file mapped read-only: its bytes without copying them into
// the heap. Only for files replaced by rename, never cut short in place (a
// mapped page past a shortened end cannot be read).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace koyo::platform {

class FileView {
public:
  FileView() = default;
  ~FileView() { Close(); }
  FileView(const FileView&) = delete;
  FileView& operator=(const FileView&) = delete;

  // Maps the file at path when it is a regular file of at most maxSize bytes.
  // False when it cannot be opened, is no regular file, or is larger.
  bool Open(const std::string& path, int64_t maxSize);
  void Close();

  // The file's bytes (empty for an empty file or when not open).
  std::string_view Bytes() const { return {data_, size_}; }

private:
  const char* data_ = nullptr;
  size_t size_ = 0;  // data_ is set exactly while a file is mapped
};

}  // namespace koyo::platform
