#include "koyo/object/LazyCall.h"

#include <gtest/gtest.h>

#include <string>

#include "koyo/object/CPDFException.h"

namespace koyo {
namespace {

KOYO_LAZY_LIBRARY(Zlib, "libz.so.1")
KOYO_LAZY_LIBRARY(Absent, "libkoyo-absent.so.0")

// Stand-ins as a layer writes them, in namespaces of their own so that they
// do not take the place of the libraries' functions in this program.
namespace present {
const char* zlibVersion() { KOYO_LAZY_CALL(Zlib(), zlibVersion); }
int koyo_no_such_function(int value) { KOYO_LAZY_CALL(Zlib(), koyo_no_such_function, value); }
}  // namespace present
namespace absent {
int koyo_make(int value) { KOYO_LAZY_CALL(Absent(), koyo_make, value); }
void koyo_release(int value) { KOYO_LAZY_RELEASE(Absent(), koyo_release, value); }
}  // namespace absent

TEST(LazyLibrary, FindsSymbolsAndSaysWhyNot) {
  EXPECT_NE(Zlib().Find("zlibVersion"), nullptr);
  EXPECT_EQ(Zlib().Find("koyo_not_in_zlib"), nullptr);
  EXPECT_EQ(Zlib().Error(), "libz.so.1 has no koyo_not_in_zlib");

  EXPECT_EQ(Absent().Find("anything"), nullptr);
  EXPECT_EQ(Absent().Error().rfind("cannot load libkoyo-absent.so.0: ", 0), 0u) << Absent().Error();
  // Asked again, it stays unloaded and says so.
  EXPECT_EQ(Absent().Find("anything"), nullptr);
  EXPECT_EQ(Absent().Error().rfind("cannot load libkoyo-absent.so.0", 0), 0u) << Absent().Error();
}

// LoadedFile names the file of a library the process has loaded, and never
// loads one itself.
TEST(LazyLibrary, LoadedFileNamesOnlyWhatIsLoaded) {
  EXPECT_NE(Zlib().Find("zlibVersion"), nullptr);
  const std::string zlib = platform::LazyLibrary::LoadedFile("libz.so.1");
  EXPECT_EQ(zlib.rfind('/', 0), 0u) << zlib;
  EXPECT_NE(zlib.find("libz.so"), std::string::npos) << zlib;
  EXPECT_EQ(platform::LazyLibrary::LoadedFile("libkoyo-absent.so.0"), "");
  // An installed library this program does not use stays unloaded.
  EXPECT_EQ(platform::LazyLibrary::LoadedFile("libtiff.so.6"), "");
  EXPECT_EQ(platform::LazyLibrary::LoadedFile("libtiff.so.6"), "");
}

TEST(LazyCall, ForwardsToTheLibrarysFunction) {
  const std::string version = present::zlibVersion();
  EXPECT_EQ(version.rfind("1.", 0), 0u) << version;
}

// A missing library or function fails the operation with a record that names
// it, and never calls through a null address.
TEST(LazyCall, WhatCannotBeLoadedFailsTheOperation) {
  struct Case {
    int (*call)(int);
    const char* method;
    const char* factorStart;
  };
  for (const Case& c : {Case{present::koyo_no_such_function, "koyo_no_such_function", "libz.so.1 has no koyo_no_such_function"},
                        Case{absent::koyo_make, "koyo_make", "cannot load libkoyo-absent.so.0"}}) {
    SCOPED_TRACE(c.method);
    try {
      c.call(1);
      ADD_FAILURE() << "no failure";
    } catch (const CPDFException& e) {
      EXPECT_EQ(e.Type, CPDFException::kRuntimeLibrary);
      EXPECT_EQ(e.Method, c.method);
      EXPECT_EQ(e.Factor.rfind(c.factorStart, 0), 0u) << e.Factor;
    }
  }
}

TEST(LazyCall, ReleasingWithoutTheLibraryDoesNothing) {
  EXPECT_NO_THROW(absent::koyo_release(7));
}

}  // namespace
}  // namespace koyo
