// libtiff, loaded the first time a CCITT fax stream is coded: the functions
// the fax filter calls, each forwarding to the library's own.
#include <tiffio.h>

#include <cstdarg>

#include "koyo/object/LazyCall.h"

namespace {

// The Tiff() used below comes from this macro. Each extern "C" definition here has a libtiff name
// and signature from tiffio.h, so MemoryTIFF's calls reach these definitions.
KOYO_LAZY_LIBRARY(Tiff, KOYO_TIFF_SONAME)

}  // namespace

extern "C" {

TIFFOpenOptions* TIFFOpenOptionsAlloc(void) { KOYO_LAZY_CALL(Tiff(), TIFFOpenOptionsAlloc); }
// Release functions go through KOYO_LAZY_RELEASE, here and for TIFFClose.
void TIFFOpenOptionsFree(TIFFOpenOptions* options) { KOYO_LAZY_RELEASE(Tiff(), TIFFOpenOptionsFree, options); }
// most is the largest single allocation libtiff may make for files opened with these options.
void TIFFOpenOptionsSetMaxSingleMemAlloc(TIFFOpenOptions* options, tmsize_t most) {
  KOYO_LAZY_CALL(Tiff(), TIFFOpenOptionsSetMaxSingleMemAlloc, options, most);
}
void TIFFOpenOptionsSetErrorHandlerExtR(TIFFOpenOptions* options, TIFFErrorHandlerExtR handler, void* data) {
  KOYO_LAZY_CALL(Tiff(), TIFFOpenOptionsSetErrorHandlerExtR, options, handler, data);
}
void TIFFOpenOptionsSetWarningHandlerExtR(TIFFOpenOptions* options, TIFFErrorHandlerExtR handler, void* data) {
  KOYO_LAZY_CALL(Tiff(), TIFFOpenOptionsSetWarningHandlerExtR, options, handler, data);
}
// libtiff does all file access through the procedures passed here, and hands client back to each
// of them.
TIFF* TIFFClientOpenExt(const char* name, const char* mode, thandle_t client, TIFFReadWriteProc read,
                        TIFFReadWriteProc write, TIFFSeekProc seek, TIFFCloseProc close, TIFFSizeProc size,
                        TIFFMapFileProc map, TIFFUnmapFileProc unmap, TIFFOpenOptions* options) {
  KOYO_LAZY_CALL(Tiff(), TIFFClientOpenExt, name, mode, client, read, write, seek, close, size, map, unmap, options);
}
void TIFFClose(TIFF* tif) { KOYO_LAZY_RELEASE(Tiff(), TIFFClose, tif); }

// The two functions with a variable argument list go through the forms that
// take a va_list.
int TIFFVSetField(TIFF* tif, uint32_t tag, va_list args) { KOYO_LAZY_CALL(Tiff(), TIFFVSetField, tif, tag, args); }
int TIFFVGetField(TIFF* tif, uint32_t tag, va_list args) { KOYO_LAZY_CALL(Tiff(), TIFFVGetField, tif, tag, args); }
// An ellipsis list cannot be forwarded, so the arguments after tag are gathered into a va_list.
// The result is saved so that va_end runs before returning.
int TIFFSetField(TIFF* tif, uint32_t tag, ...) {
  va_list args;
  va_start(args, tag);
  const int result = TIFFVSetField(tif, tag, args);
  va_end(args);
  return result;
}
int TIFFGetField(TIFF* tif, uint32_t tag, ...) {
  va_list args;
  va_start(args, tag);
  const int result = TIFFVGetField(tif, tag, args);
  va_end(args);
  return result;
}

// Returns the decoded byte count of the strip, or -1 on error; the Raw form copies the strip's
// stored bytes without decoding them.
tmsize_t TIFFReadEncodedStrip(TIFF* tif, uint32_t strip, void* buffer, tmsize_t size) {
  KOYO_LAZY_CALL(Tiff(), TIFFReadEncodedStrip, tif, strip, buffer, size);
}
tmsize_t TIFFReadRawStrip(TIFF* tif, uint32_t strip, void* buffer, tmsize_t size) {
  KOYO_LAZY_CALL(Tiff(), TIFFReadRawStrip, tif, strip, buffer, size);
}
// The Encoded form compresses data with the directory's compression; the Raw form writes data as
// already compressed.
tmsize_t TIFFWriteEncodedStrip(TIFF* tif, uint32_t strip, void* data, tmsize_t size) {
  KOYO_LAZY_CALL(Tiff(), TIFFWriteEncodedStrip, tif, strip, data, size);
}
tmsize_t TIFFWriteRawStrip(TIFF* tif, uint32_t strip, void* data, tmsize_t size) {
  KOYO_LAZY_CALL(Tiff(), TIFFWriteRawStrip, tif, strip, data, size);
}

}  // extern "C"
