// Fuzz target: cross-reference streams and object streams. The input is a
// whole file, opened strictly (the seeds are files whose sections are
// cross-reference streams, hybrid files and files with object streams); every
// listed object is loaded, an update is appended and the result read again.
#include "FuzzReopen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  koyo::fuzz::OpenLoadSaveReopen(data, size, false);
  return 0;
}
