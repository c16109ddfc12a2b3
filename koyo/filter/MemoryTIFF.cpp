/*
 * Gives libtiff a file whose contents are the bytes vector and whose offset is position. The
 * client procedures read, write, seek and size against those two fields, memory mapping is
 * declined, and the error handler stores the first formatted message in error_. Open hands this
 * object to libtiff both as the client handle and as the handlers' data, with a cap on single
 * allocations.
 */
#include "koyo/filter/MemoryTIFF.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <tiffio.h>

namespace koyo {

namespace {

// libtiff allocates no single block larger than this for our images.
constexpr tmsize_t kMaxSingleAlloc = tmsize_t{1} << 30;

MemoryTIFF* Self(thandle_t handle) { return static_cast<MemoryTIFF*>(handle); }

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size) {
  MemoryTIFF* file = Self(handle);
  // Reads stop at the end: with 10 bytes and position 8, a request for 4 copies 2 and returns 2; a
  // position at or past the end returns 0.
  if (size <= 0 || file->position >= file->bytes.size()) return 0;
  uint64_t n = std::min<uint64_t>(static_cast<uint64_t>(size), file->bytes.size() - file->position);
  std::memcpy(buffer, file->bytes.data() + file->position, n);
  file->position += n;
  return static_cast<tmsize_t>(n);
}

tmsize_t WriteProc(thandle_t handle, void* buffer, tmsize_t size) {
  MemoryTIFF* file = Self(handle);
  if (size <= 0) return 0;
  uint64_t end = file->position + static_cast<uint64_t>(size);
  try {
    // Writing past the end grows the vector, zero-filling any gap a seek left; a failed allocation
    // returns -1 to libtiff instead of throwing through it.
    if (end > file->bytes.size()) file->bytes.resize(end);
  } catch (...) {
    return -1;
  }
  std::memcpy(file->bytes.data() + file->position, buffer, static_cast<size_t>(size));
  file->position = end;
  return size;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  MemoryTIFF* file = Self(handle);
  uint64_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? file->bytes.size() : 0;
  uint64_t target = base + offset;
  // Targets beyond 2^40 bytes return -1 and leave position unchanged.
  if (target > (uint64_t{1} << 40)) return static_cast<toff_t>(-1);
  file->position = target;
  return target;
}

int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t handle) { return Self(handle)->bytes.size(); }
int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}

int OnError(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
  MemoryTIFF* file = Self(user);
  if (file->error_.empty()) {
    char text[1024];
    // vsnprintf cuts messages longer than 1023 characters.
    std::vsnprintf(text, sizeof text, fmt, ap);
    file->error_ = module ? std::string(module) + ": " + text : std::string(text);
  }
  return 1;
}

int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

}  // namespace

TIFF* MemoryTIFF::Open(const char* mode) {
  Close();
  position = 0;
  // Only write mode empties the bytes; read mode reads what is held, from the start.
  if (mode[0] == 'w') bytes.clear();
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return nullptr;
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxSingleAlloc);
  TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, this);
  TIFFOpenOptionsSetWarningHandlerExtR(options, OnWarning, this);
  handle_ = TIFFClientOpenExt("memory", mode, this, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc,
                              UnmapProc, options);
  TIFFOpenOptionsFree(options);
  return handle_;
}

void MemoryTIFF::Close() {
  if (handle_) TIFFClose(handle_);
  handle_ = nullptr;
}

}  // namespace koyo
