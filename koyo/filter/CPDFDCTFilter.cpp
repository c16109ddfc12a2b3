#include "koyo/filter/CPDFDCTFilter.h"

// jpeglib.h needs size_t and FILE declared first.
#include <climits>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "koyo/filter/FilterParams.h"
#include "koyo/filter/ImageParams.h"

namespace koyo {

namespace {

// libjpeg reports fatal errors through error_exit, which must not return:
// it keeps the message and jumps back to the filter. Other messages are
// dropped.
struct JPEGErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<JPEGErrors*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, errors->message);
  std::longjmp(errors->jump, 1);
}

void DropMessage(j_common_ptr) {}

void InitErrors(JPEGErrors& errors) {
  jpeg_std_error(&errors.manager);
  errors.manager.error_exit = ErrorExit;
  errors.manager.output_message = DropMessage;
  errors.message[0] = '\0';
}

// The source: the whole input at once; past its end an end-of-image marker,
// noting that the data ended early.
struct MemorySource {
  jpeg_source_mgr manager;
  bool endedEarly = false;
};

const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

void InitSource(j_decompress_ptr) {}
boolean FillInput(j_decompress_ptr cinfo) {
  auto* source = reinterpret_cast<MemorySource*>(cinfo->src);
  source->endedEarly = true;
  source->manager.next_input_byte = kEndOfImage;
  source->manager.bytes_in_buffer = 2;
  return TRUE;
}
void SkipInput(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  auto* source = reinterpret_cast<MemorySource*>(cinfo->src);
  auto n = static_cast<size_t>(count);
  if (n > source->manager.bytes_in_buffer) {
    source->manager.bytes_in_buffer = 0;
    FillInput(cinfo);
    return;
  }
  source->manager.next_input_byte += n;
  source->manager.bytes_in_buffer -= n;
}
void TermSource(j_decompress_ptr) {}

// The destination: a 4096-byte buffer emptied into the filter's output. A
// failure to store jumps out like a library error.
struct MemoryDestination {
  jpeg_destination_mgr manager;
  FilterOutput* out;
  JPEGErrors* errors;
  JOCTET buffer[4096];
};

void InitDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<MemoryDestination*>(cinfo->dest);
  dest->manager.next_output_byte = dest->buffer;
  dest->manager.free_in_buffer = sizeof dest->buffer;
}
void Store(MemoryDestination* dest, size_t n) {
  bool stored = true;
  try {
    dest->out->Append(dest->buffer, n);
  } catch (...) {
    stored = false;
  }
  if (!stored) {
    std::snprintf(dest->errors->message, sizeof dest->errors->message, "cannot store the compressed data");
    std::longjmp(dest->errors->jump, 1);
  }
}
boolean EmptyOutput(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<MemoryDestination*>(cinfo->dest);
  Store(dest, sizeof dest->buffer);
  InitDestination(cinfo);
  return TRUE;
}
void TermDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<MemoryDestination*>(cinfo->dest);
  Store(dest, sizeof dest->buffer - dest->manager.free_in_buffer);
}

// The rows of the image into out. Runs between setjmp and the library's
// errors: it creates no object with a destructor.
bool Decompress(jpeg_decompress_struct& cinfo, int colorTransform, FilterOutput& out, FilterCall& call) {
  jpeg_read_header(&cinfo, TRUE);
  if (colorTransform == 0 && cinfo.num_components == 3) cinfo.jpeg_color_space = JCS_RGB;
  if (colorTransform == 1 && cinfo.num_components == 3) cinfo.jpeg_color_space = JCS_YCbCr;
  jpeg_start_decompress(&cinfo);
  size_t rowBytes = static_cast<size_t>(cinfo.output_width) * cinfo.output_components;
  // Data that ends early still gives every row: the library fills in the
  // missing part, as other readers show it.
  while (cinfo.output_scanline < cinfo.output_height) {
    call.Row(cinfo.output_scanline, cinfo.output_height);
    JSAMPROW row = out.Extend(rowBytes);
    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) {
      out.Truncate(out.Size() - rowBytes);
      break;
    }
  }
  jpeg_finish_decompress(&cinfo);
  return !reinterpret_cast<MemorySource*>(cinfo.src)->endedEarly;
}

struct ColorSpaceInfo {
  const char* name;
  int components;
  J_COLOR_SPACE space;
};
constexpr ColorSpaceInfo kEncodeSpaces[] = {
    {"DeviceGray", 1, JCS_GRAYSCALE}, {"DeviceRGB", 3, JCS_RGB}, {"DeviceCMYK", 4, JCS_CMYK}};

void Compress(jpeg_compress_struct& cinfo, const ImageParams& image, const ColorSpaceInfo& space,
              int32_t qualityScale, const FilterInput& in, FilterCall& call) {
  cinfo.image_width = static_cast<JDIMENSION>(image.width);
  cinfo.image_height = static_cast<JDIMENSION>(image.height);
  cinfo.input_components = space.components;
  cinfo.in_color_space = space.space;
  jpeg_set_defaults(&cinfo);
  cinfo.write_JFIF_header = FALSE;
  cinfo.write_Adobe_marker = TRUE;
  int scale = qualityScale < 0 ? 0 : qualityScale > 5000 ? 5000 : qualityScale;
  jpeg_set_linear_quality(&cinfo, scale, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  size_t rowBytes = static_cast<size_t>(image.width) * space.components;
  for (int32_t y = 0; y < image.height; ++y) {
    call.Row(y, image.height);
    auto row = const_cast<JSAMPROW>(in.data + rowBytes * static_cast<size_t>(y));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
}

// Runs body (which creates the library object in cinfo and works with it)
// with the jump back from the library's errors, and destroys the object
// however body ends. body creates no object with a destructor.
template <class Info, class Body>
void RunLibrary(Info& cinfo, JPEGErrors& errors, FilterCall& call, Body&& body) {
  auto* common = reinterpret_cast<j_common_ptr>(&cinfo);
  if (setjmp(errors.jump)) {
    jpeg_destroy(common);
    call.FailFormat(CPDFException::kInvalidFormat, "%s", errors.message);
  }
  try {
    body();
  } catch (...) {
    jpeg_destroy(common);
    throw;
  }
  jpeg_destroy(common);
}

}  // namespace

void CPDFDCTFilter::DecodeBytes(const FilterInput& in, FilterOutput& out, FilterCall& call) const {
  if (in.image) {
    ImageParams image = ImageParams::Read(in, "WHBC", call);
    if (image.bitsPerComponent != 8) {
      call.FailFormat(CPDFException::kInvalidFormat, "invalid BitsPerComponent: %d", image.bitsPerComponent);
    }
  }
  int colorTransform = IntParam(in.parms, in.doc, "ColorTransform", -1, call);
  jpeg_decompress_struct cinfo{};
  JPEGErrors errors;
  InitErrors(errors);
  cinfo.err = &errors.manager;
  MemorySource source;
  source.manager.next_input_byte = in.data;
  source.manager.bytes_in_buffer = in.size;
  source.manager.init_source = InitSource;
  source.manager.fill_input_buffer = FillInput;
  source.manager.skip_input_data = SkipInput;
  source.manager.resync_to_restart = jpeg_resync_to_restart;
  source.manager.term_source = TermSource;
  bool complete = false;
  RunLibrary(cinfo, errors, call, [&] {
    jpeg_create_decompress(&cinfo);
    // Progressive images keep all coefficients in memory: no more than the
    // output may take.
    cinfo.mem->max_memory_to_use = static_cast<long>(out.Limit() < LONG_MAX ? out.Limit() : LONG_MAX);
    cinfo.src = &source.manager;
    complete = Decompress(cinfo, colorTransform, out, call);
  });
  if (!complete) call.NoteDamage("cannot read image data");
}

void CPDFDCTFilter::EncodeBytes(const FilterInput& in, FilterOutput& out, FilterCall& call, CPDFDict*) const {
  ImageParams image = ImageParams::Read(in, "WHBC", call);
  if (image.bitsPerComponent != 8) {
    call.FailFormat(CPDFException::kInvalidFormat, "invalid BitsPerComponent: %d", image.bitsPerComponent);
  }
  const ColorSpaceInfo* space = nullptr;
  for (const ColorSpaceInfo& candidate : kEncodeSpaces) {
    if (image.colorSpace == candidate.name) space = &candidate;
  }
  if (!space) call.FailFormat(CPDFException::kInvalidFormat, "invalid ColorSpace: %s", image.colorSpace.c_str());
  if (image.width <= 0 || image.height <= 0 || image.width > 65500 || image.height > 65500) {
    call.FailFormat(CPDFException::kInvalidFormat, "invalid image size: %d x %d", image.width, image.height);
  }
  uint64_t needed = static_cast<uint64_t>(image.width) * static_cast<uint64_t>(image.height) * space->components;
  if (in.size < needed) {
    call.FailFormat(CPDFException::kInvalidFormat, "image data too short: %zu of %llu bytes", in.size,
                    static_cast<unsigned long long>(needed));
  }
  jpeg_compress_struct cinfo{};
  JPEGErrors errors;
  InitErrors(errors);
  cinfo.err = &errors.manager;
  MemoryDestination dest;
  dest.out = &out;
  dest.errors = &errors;
  dest.manager.init_destination = InitDestination;
  dest.manager.empty_output_buffer = EmptyOutput;
  dest.manager.term_destination = TermDestination;
  RunLibrary(cinfo, errors, call, [&] {
    jpeg_create_compress(&cinfo);
    cinfo.dest = &dest.manager;
    Compress(cinfo, image, *space, qualityScale_, in, call);
  });
}

}  // namespace koyo
