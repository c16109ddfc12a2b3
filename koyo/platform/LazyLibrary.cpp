#include "koyo/platform/LazyLibrary.h"

#include <dlfcn.h>
#include <link.h>

namespace koyo::platform {

void* LazyLibrary::Find(const char* symbol) {
  std::call_once(opened_, [this] {
    // The library is kept to itself: its symbols reach the program only
    // through Find, never in place of the program's own.
    handle_ = ::dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
      const char* why = ::dlerror();
      std::lock_guard<std::mutex> hold(mutex_);
      error_ = std::string("cannot load ") + soname_ + (why ? std::string(": ") + why : std::string());
    }
  });
  if (!handle_) return nullptr;
  void* address = ::dlsym(handle_, symbol);
  if (!address) {
    std::lock_guard<std::mutex> hold(mutex_);
    error_ = std::string(soname_) + " has no " + symbol;
  }
  return address;
}

std::string LazyLibrary::Error() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return error_;
}

std::string LazyLibrary::LoadedFile(const char* soname) {
  void* handle = ::dlopen(soname, RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
  if (!handle) return std::string();
  std::string file;
  struct link_map* map = nullptr;
  if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name) file = map->l_name;
  ::dlclose(handle);
  return file;
}

}  // namespace koyo::platform
