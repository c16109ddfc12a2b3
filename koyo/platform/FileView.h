// The bytes of a whole regular file of bounded size, read at once.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace koyo::platform {

class FileView {
public:
  FileView() = default;
  ~FileView() { Close(); }
  FileView(const FileView&) = delete;
  FileView& operator=(const FileView&) = delete;

  // Reads the file at path when it is a regular file of at most maxSize bytes.
  // False when it cannot be opened or read, is no regular file, or is larger.
  bool Open(const std::string& path, int64_t maxSize);
  void Close();

  // The file's bytes (empty for an empty file or when not open).
  std::string_view Bytes() const { return {bytes_.get(), size_}; }

private:
  std::unique_ptr<char[]> bytes_;  // not cleared first: read over at once
  size_t size_ = 0;
};

}  // namespace koyo::platform
