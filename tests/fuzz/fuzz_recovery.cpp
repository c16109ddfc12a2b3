// Fuzz target: reading damaged files by the objects found in them. The input
// is a whole file, opened with recovery on; every object found is loaded, an
// update (which lists every object) is appended, and the result must then
// read strictly.
#include "FuzzReopen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  koyo::fuzz::OpenLoadSaveReopen(data, size, true);
  return 0;
}
