// A shared library loaded on first use instead of at start-up, for the
// libraries only some files need (image codecs, the font subsetter): a run
// that never calls into one never pays for loading and relocating it and what
// it depends on.
//
// The library is opened once, by its soname, the first time a symbol is asked
// for; when it cannot be opened, or lacks the symbol, Find returns null and
// Error says why. Safe to use from several threads.
#pragma once
#include <mutex>
#include <string>

namespace koyo::platform {

class LazyLibrary {
public:
  // soname: what the library was linked as, e.g. "libtiff.so.6".
  explicit LazyLibrary(const char* soname) : soname_(soname) {}
  LazyLibrary(const LazyLibrary&) = delete;
  LazyLibrary& operator=(const LazyLibrary&) = delete;

  // The address of symbol (the library's default version of it), loading the
  // library first if need be; null when it cannot be had.
  void* Find(const char* symbol);
  // Why the last Find returned null, e.g. "cannot load libtiff.so.6: ...".
  std::string Error() const;
  const char* Soname() const { return soname_; }

  // The file the library `soname` was loaded from, when it is loaded in this
  // process (by any means); empty otherwise. Never loads it.
  static std::string LoadedFile(const char* soname);

private:
  const char* soname_;
  std::once_flag opened_;
  void* handle_ = nullptr;
  mutable std::mutex mutex_;  // guards error_
  std::string error_;
};

}  // namespace koyo::platform
