// The definitions that stand in for a lazily loaded library's functions
// (platform::LazyLibrary): each forwards to the library's own function,
// found on its first call. Their declarations come from the library's
// header, so a definition that does not match it does not compile.
//
//   KOYO_LAZY_LIBRARY(Library, "libexample.so.1")
//   extern "C" void lib_free(lib_t* p) { KOYO_LAZY_RELEASE(Library(), lib_free, p); }
//   extern "C" lib_t* lib_open(const char* s) { KOYO_LAZY_CALL(Library(), lib_open, s); }
#pragma once
#include "koyo/platform/LazyLibrary.h"

namespace koyo {

// Fails the operation under way: the library, or its function, cannot be had.
// Throws the failure record (a run-time library error whose factor says which
// library and why).
[[noreturn]] void FailLazyCall(const platform::LazyLibrary& library, const char* function);

}  // namespace koyo

// Defines accessor(): the one platform::LazyLibrary for soname.
#define KOYO_LAZY_LIBRARY(accessor, soname)            \
  ::koyo::platform::LazyLibrary& accessor() {           \
    static ::koyo::platform::LazyLibrary library(soname); \
    return library;                                     \
  }

// The function's result, or a failure of the operation when the library
// cannot be loaded.
#define KOYO_LAZY_CALL(library, function, ...)                                                        \
  static const auto lazyFunction = reinterpret_cast<decltype(&function)>((library).Find(#function)); \
  if (!lazyFunction) ::koyo::FailLazyCall((library), #function);                                     \
  return lazyFunction(__VA_ARGS__)

// For the functions that release what the library made: nothing can have been
// made when the library cannot be loaded, so there is nothing to do (and a
// destructor that calls it must not throw).
#define KOYO_LAZY_RELEASE(library, function, ...)                                                     \
  static const auto lazyFunction = reinterpret_cast<decltype(&function)>((library).Find(#function)); \
  if (lazyFunction) lazyFunction(__VA_ARGS__)
