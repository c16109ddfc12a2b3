// A TIFF file held in memory and opened through libtiff's client interface,
// with libtiff's errors kept for the caller (the first message) instead of
// printed, and its warnings dropped. The CCITT filter writes an image into
// one and reads it back to have libtiff code the strip.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct tiff;

namespace koyo {

class MemoryTIFF {
public:
  MemoryTIFF() = default;
  ~MemoryTIFF() { Close(); }
  MemoryTIFF(const MemoryTIFF&) = delete;
  MemoryTIFF& operator=(const MemoryTIFF&) = delete;

  // Opens the file for writing (emptied) or reading; null on failure. One
  // handle at a time: opening closes the previous one.
  tiff* Open(const char* mode);
  // Closes the handle (writing the directory of a file opened for writing).
  void Close();

  // The first error libtiff reported since the object was made.
  const std::string& Error() const { return error_; }

  // The libtiff client procedures work on these.
  std::vector<uint8_t> bytes;
  uint64_t position = 0;
  std::string error_;

private:
  tiff* handle_ = nullptr;
};

}  // namespace koyo
