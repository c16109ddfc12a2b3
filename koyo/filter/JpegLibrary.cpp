// libjpeg, loaded the first time a DCT stream is coded: the functions the DCT
// filter calls, each forwarding to the library's own.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include "koyo/object/LazyCall.h"

namespace {

// The Jpeg() used below comes from this macro. Each extern "C" definition here has a libjpeg name
// and signature from jpeglib.h, so the DCT filter's calls to that API reach these definitions.
KOYO_LAZY_LIBRARY(Jpeg, KOYO_JPEG_SONAME)

}  // namespace

extern "C" {

struct jpeg_error_mgr* jpeg_std_error(struct jpeg_error_mgr* errors) { KOYO_LAZY_CALL(Jpeg(), jpeg_std_error, errors); }
void jpeg_CreateDecompress(j_decompress_ptr cinfo, int version, size_t size) {
  KOYO_LAZY_CALL(Jpeg(), jpeg_CreateDecompress, cinfo, version, size);
}
void jpeg_CreateCompress(j_compress_ptr cinfo, int version, size_t size) {
  KOYO_LAZY_CALL(Jpeg(), jpeg_CreateCompress, cinfo, version, size);
}
// Teardown goes through KOYO_LAZY_RELEASE rather than KOYO_LAZY_CALL, as the release functions of
// the TIFF library do too.
void jpeg_destroy(j_common_ptr cinfo) { KOYO_LAZY_RELEASE(Jpeg(), jpeg_destroy, cinfo); }

int jpeg_read_header(j_decompress_ptr cinfo, boolean requireImage) {
  KOYO_LAZY_CALL(Jpeg(), jpeg_read_header, cinfo, requireImage);
}
boolean jpeg_start_decompress(j_decompress_ptr cinfo) { KOYO_LAZY_CALL(Jpeg(), jpeg_start_decompress, cinfo); }
// Returns how many scanlines the library read into lines, at most most.
JDIMENSION jpeg_read_scanlines(j_decompress_ptr cinfo, JSAMPARRAY lines, JDIMENSION most) {
  KOYO_LAZY_CALL(Jpeg(), jpeg_read_scanlines, cinfo, lines, most);
}
// Handed to the library as the source's resynchronisation after a damaged
// restart marker.
boolean jpeg_resync_to_restart(j_decompress_ptr cinfo, int desired) {
  KOYO_LAZY_CALL(Jpeg(), jpeg_resync_to_restart, cinfo, desired);
}
boolean jpeg_finish_decompress(j_decompress_ptr cinfo) { KOYO_LAZY_CALL(Jpeg(), jpeg_finish_decompress, cinfo); }

void jpeg_set_defaults(j_compress_ptr cinfo) { KOYO_LAZY_CALL(Jpeg(), jpeg_set_defaults, cinfo); }
// scale is libjpeg's percentage scaling of the quantisation tables; with forceBaseline true, table
// entries are limited to 1..255.
void jpeg_set_linear_quality(j_compress_ptr cinfo, int scale, boolean forceBaseline) {
  KOYO_LAZY_CALL(Jpeg(), jpeg_set_linear_quality, cinfo, scale, forceBaseline);
}
// With writeAllTables true, libjpeg writes every table into the output, giving a self-contained
// JPEG.
void jpeg_start_compress(j_compress_ptr cinfo, boolean writeAllTables) {
  KOYO_LAZY_CALL(Jpeg(), jpeg_start_compress, cinfo, writeAllTables);
}
JDIMENSION jpeg_write_scanlines(j_compress_ptr cinfo, JSAMPARRAY lines, JDIMENSION count) {
  KOYO_LAZY_CALL(Jpeg(), jpeg_write_scanlines, cinfo, lines, count);
}
void jpeg_finish_compress(j_compress_ptr cinfo) { KOYO_LAZY_CALL(Jpeg(), jpeg_finish_compress, cinfo); }

}  // extern "C"
