/*
 * Decodes and encodes CCITT fax data through libtiff by wrapping it in a TIFF file held in memory.
 * The filter parameters, and the image dictionary when there is one, become a FaxLayout. SetTags
 * writes the layout as the file's tags, the data is written as one strip, and the file is reopened
 * so libtiff can read that strip back decoded or encoded. MatchSlotMeaning and AfterDecode turn
 * the decoded bits or the Decode array around when BlackIs1 is false. Encoding writes BlackIs1
 * into the parameters, and AfterEncode drops the stream's Decode entry.
 */
#include "koyo/filter/CPDFCCITTFaxFilter.h"

#include <tiffio.h>

#include <cstring>

#include "koyo/filter/FilterParams.h"
#include "koyo/filter/ImageParams.h"
#include "koyo/filter/MemoryTIFF.h"
#include "koyo/object/CPDFArray.h"
#include "koyo/object/CPDFBool.h"
#include "koyo/object/CPDFInt.h"
#include "koyo/object/CPDFNumber.h"
#include "koyo/object/CPDFStream.h"

namespace koyo {

namespace {

// Images wider or taller than this are refused.
constexpr int32_t kMaxSide = 1 << 20;

// The sign of k picks the coding in SetTags: negative for Group 4, zero for one-dimensional Group
// 3, positive for two-dimensional Group 3.
struct FaxLayout {
  int32_t k = 0;
  int32_t columns = 0;
  int32_t rows = 0;
  bool byteAlign = false;
  bool endOfLine = false;
  bool blackIs1 = false;
  // One-dimensional rows without end-of-line codes: libtiff reads them as
  // its run-length form (compression 2), told that no codes follow.
  bool withoutEndOfLine = false;

  // Each row is padded to whole bytes. Example: 1728 columns give 216 bytes.
  size_t RowBytes() const { return (static_cast<size_t>(columns) + 7) / 8; }
};

// The colour rules of an image coded with CCITT: DeviceGray, or an image mask.
void CheckColor(const FilterInput& in, const ImageParams& image, const FilterCall& call) {
  // With a ColorSpace, only DeviceGray passes; without one, ImageMask must be true.
  if (image.hasColorSpace) {
    if (image.colorSpace != "DeviceGray") {
      call.FailFormat(CPDFException::kInvalidFormat, "invalid ColorSpace: %s", image.colorSpace.c_str());
    }
    return;
  }
  if (!BoolParam(in.image, in.doc, "ImageMask", false, call)) {
    call.FailFormat(CPDFException::kInvalidFormat, "invalid ImageMask: %d", 0);
  }
}

FaxLayout ReadLayout(const FilterInput& in, const FilterCall& call) {
  FaxLayout layout;
  // Without an image dictionary, Columns defaults to 1728, and Rows must be given, because a
  // height of 0 fails the check below.
  int32_t width = 1728;
  int32_t height = 0;
  if (in.image) {
    ImageParams image = ImageParams::Read(in, "WHB", call);
    if (image.bitsPerComponent != 1) {
      call.FailFormat(CPDFException::kInvalidFormat, "invalid BitsPerComponent: %d", image.bitsPerComponent);
    }
    CheckColor(in, image, call);
    width = image.width;
    height = image.height;
  }
  layout.k = IntParam(in.parms, in.doc, "K", 0, call);
  layout.columns = IntParam(in.parms, in.doc, "Columns", width, call);
  layout.rows = IntParam(in.parms, in.doc, "Rows", 0, call);
  // A Rows of zero or less, missing included, falls back to the image's height.
  if (layout.rows <= 0) layout.rows = height;
  layout.byteAlign = BoolParam(in.parms, in.doc, "EncodedByteAlign", false, call);
  layout.endOfLine = BoolParam(in.parms, in.doc, "EndOfLine", false, call);
  layout.blackIs1 = BoolParam(in.parms, in.doc, "BlackIs1", false, call);
  if (layout.columns <= 0 || layout.columns > kMaxSide) {
    call.FailFormat(CPDFException::kInvalidFormat, "invalid Columns: %d", layout.columns);
  }
  if (layout.rows <= 0 || layout.rows > kMaxSide) {
    call.FailFormat(CPDFException::kInvalidFormat, "invalid Rows: %d", layout.rows);
  }
  return layout;
}

// True when the data starts with an end-of-line code (eleven or more zero
// bits, then a one), after which libtiff looks for one on every row.
bool StartsWithEndOfLine(const uint8_t* data, size_t size) {
  // Only the first 8 bytes are looked at. Example: bytes 00 01 hold 15 zeros and then a one, so
  // the result is true; data with no one bit there gives false.
  int zeros = 0;
  for (size_t i = 0; i < size && i < 8; ++i) {
    for (int bit = 7; bit >= 0; --bit) {
      if ((data[i] >> bit) & 1) return zeros >= 11;
      ++zeros;
    }
  }
  return false;
}

// Writes the tags of the image (with its compression) into tif.
bool SetTags(TIFF* tif, const FaxLayout& layout) {
  bool group4 = layout.k < 0;
  bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(layout.columns)) &&
            TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(layout.rows)) &&
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1) &&
            TIFFSetField(tif, TIFFTAG_COMPRESSION,
                         group4                     ? COMPRESSION_CCITTFAX4
                         : layout.withoutEndOfLine ? COMPRESSION_CCITTRLE
                                                    : COMPRESSION_CCITTFAX3) &&
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE) &&
            TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1) && TIFFSetField(tif, TIFFTAG_XRESOLUTION, 72.0) &&
            TIFFSetField(tif, TIFFTAG_YRESOLUTION, 72.0) &&
            TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
            TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_NONE) &&
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(layout.rows));
  if (!ok) return false;
  // Group 4 takes no options. Group 3 sets two-dimensional coding when k is positive, and fill
  // bits when rows are byte aligned.
  if (group4) return TIFFSetField(tif, TIFFTAG_GROUP4OPTIONS, 0) != 0;
  if (layout.withoutEndOfLine) return true;
  uint32_t options = layout.k > 0 ? GROUP3OPT_2DENCODING : 0;
  if (layout.byteAlign) options |= GROUP3OPT_FILLBITS;
  return TIFFSetField(tif, TIFFTAG_GROUP3OPTIONS, options) != 0;
}

[[noreturn]] void FailTIFF(const FilterCall& call, const MemoryTIFF& file, const char* what) {
  // libtiff's own message is reported first when it left one.
  if (!file.Error().empty()) call.FailFormat(CPDFException::kInvalidFormat, "%s", file.Error().c_str());
  call.Fail(CPDFException::kInternal, what);
}

// Writes a TIFF file of the layout whose strip write puts in, then opens it
// for reading; the handle to read from.
template <class Write>
TIFF* WriteAndReopen(MemoryTIFF& file, const FaxLayout& layout, const FilterCall& call, Write&& write) {
  // Reading needs the finished file with its tags, so the write handle is closed before the file
  // is opened again for reading.
  TIFF* tif = file.Open("w");
  if (!tif) FailTIFF(call, file, "TIFFOpen()");
  if (!SetTags(tif, layout)) FailTIFF(call, file, "cannot set field");
  if (write(tif) < 0) FailTIFF(call, file, "cannot write image data");
  file.Close();
  tif = file.Open("r");
  if (!tif) FailTIFF(call, file, "TIFFOpen()");
  return tif;
}

}  // namespace

void CPDFCCITTFaxFilter::DecodeBytes(const FilterInput& in, FilterOutput& out, FilterCall& call) const {
  FaxLayout layout = ReadLayout(in, call);
  // The run-length form is used only for K = 0 data with no EndOfLine flag whose bits do not begin
  // with an end-of-line code.
  layout.withoutEndOfLine = layout.k == 0 && !layout.endOfLine && !StartsWithEndOfLine(in.data, in.size);
  uint64_t size = static_cast<uint64_t>(layout.RowBytes()) * static_cast<uint64_t>(layout.rows);
  // The full decoded size is checked against the room left in out before anything is decoded.
  // Example: 1728 columns and 2200 rows need 216 × 2200 = 475200 bytes.
  if (size > static_cast<uint64_t>(out.Limit() - static_cast<int64_t>(out.Size()))) {
    call.FailFormat(CPDFException::kUser, "decoded data exceeds the limit of %lld bytes",
                    static_cast<long long>(out.Limit()));
  }
  call.CheckCancel();
  call.Progress(1, 4);
  MemoryTIFF file;
  TIFF* tif = WriteAndReopen(file, layout, call, [&](TIFF* t) {
    return TIFFWriteRawStrip(t, 0, const_cast<uint8_t*>(in.data), static_cast<tmsize_t>(in.size));
  });
  if (layout.withoutEndOfLine) {
    // The fax mode is set on the read handle: no closing codes, no end-of-line codes, and byte
    // alignment when the parameters ask for it.
    int mode = FAXMODE_NORTC | FAXMODE_NOEOL | (layout.byteAlign ? FAXMODE_BYTEALIGN : 0);
    if (!TIFFSetField(tif, TIFFTAG_FAXMODE, mode)) FailTIFF(call, file, "cannot set field");
  }
  call.CheckCancel();
  call.Progress(1, 1);
  uint8_t* rows = out.Extend(static_cast<size_t>(size));
  // The zero fill leaves rows the strip read did not reach as zero bits.
  std::memset(rows, 0, static_cast<size_t>(size));
  // A strip that fails part way keeps the rows decoded before the damage.
  if (TIFFReadEncodedStrip(tif, 0, rows, static_cast<tmsize_t>(size)) < 0) {
    call.NoteDamage(file.Error().empty() ? "cannot read image data" : file.Error().c_str());
  }
}

void CPDFCCITTFaxFilter::MatchSlotMeaning(const FilterInput& in, FilterOutput& out) const {
  FilterCall call(Module(), "Decode", FilterRun{});
  // The decoded bytes are inverted unless BlackIs1 is true.
  if (BoolParam(in.parms, in.doc, "BlackIs1", false, call)) return;
  uint8_t* bytes = out.Data();
  for (size_t i = 0; i < out.Size(); ++i) bytes[i] = static_cast<uint8_t>(~bytes[i]);
}

void CPDFCCITTFaxFilter::AfterDecode(CPDFStream& stream, const CPDFDict* parms) const {
  FilterCall call(Module(), "Decode", FilterRun{});
  if (BoolParam(parms, stream.GetDoc(), "BlackIs1", false, call)) return;
  // Without a usable Decode array the result is [1 0]; a two-number array [a b] becomes [b a].
  int32_t low = 1;
  int32_t high = 0;
  const CPDFObject* decode = ParamValue(&stream, stream.GetDoc(), "Decode");
  if (decode && decode->IsType(CPDFObject::kArray)) {
    const auto* array = static_cast<const CPDFArray*>(decode);
    const CPDFObject* first = array->GetObj(stream.GetDoc(), 0);
    const CPDFObject* second = array->GetObj(stream.GetDoc(), 1);
    if (array->Count() == 2 && first && second && first->IsType(CPDFObject::kAnyNumber) &&
        second->IsType(CPDFObject::kAnyNumber)) {
      low = static_cast<const CPDFNumber*>(second)->GetInt();
      high = static_cast<const CPDFNumber*>(first)->GetInt();
    }
  }
  auto* turned = new CPDFArray;
  turned->Push_Back(nullptr, new CPDFInt(low));
  turned->Push_Back(nullptr, new CPDFInt(high));
  if (!stream.SetValue(stream.GetDoc(), "Decode", turned)) {
    call.Fail(CPDFException::kInternal, "CPDFStream::SetValue()");
  }
}

void CPDFCCITTFaxFilter::EncodeBytes(const FilterInput& in, FilterOutput& out, FilterCall& call,
                                     CPDFDict* outParms) const {
  ImageParams image = ImageParams::Read(in, "WHB", call);
  if (image.bitsPerComponent != 1) {
    call.FailFormat(CPDFException::kInvalidFormat, "invalid BitsPerComponent: %d", image.bitsPerComponent);
  }
  CheckColor(in, image, call);
  FaxLayout layout;
  // k_ is reduced to -1, 0 or 1, so any negative value means Group 4 and any positive one
  // two-dimensional Group 3.
  layout.k = k_ < 0 ? -1 : k_ == 0 ? 0 : 1;
  layout.columns = image.width;
  layout.rows = image.height;
  if (layout.columns <= 0 || layout.columns > kMaxSide || layout.rows <= 0 || layout.rows > kMaxSide) {
    call.FailFormat(CPDFException::kInvalidFormat, "invalid image size: %d x %d", image.width, image.height);
  }
  bool blackIs1 = true;
  // The Decode array decides BlackIs1 only where parameters are written.
  const CPDFObject* decode = outParms ? ParamValue(in.image, in.doc, "Decode") : nullptr;
  if (decode) {
    const auto* array = decode->IsType(CPDFObject::kArray) ? static_cast<const CPDFArray*>(decode) : nullptr;
    const CPDFObject* first = array ? array->GetObj(in.doc, 0) : nullptr;
    const CPDFObject* second = array ? array->GetObj(in.doc, 1) : nullptr;
    bool numbers = array && array->Count() == 2 && first && second && first->IsType(CPDFObject::kAnyNumber) &&
                   second->IsType(CPDFObject::kAnyNumber);
    int32_t a = numbers ? static_cast<const CPDFNumber*>(first)->GetInt() : -1;
    int32_t b = numbers ? static_cast<const CPDFNumber*>(second)->GetInt() : -1;
    if (a == 1 && b == 0) {
      blackIs1 = false;
    } else if (!(a == 0 && b == 1)) {
      call.Fail(CPDFException::kInvalidFormat, "invalid Decode Array");
    }
  }
  uint64_t size = static_cast<uint64_t>(layout.RowBytes()) * static_cast<uint64_t>(layout.rows);
  // The input must hold every full row; only the first size bytes are encoded, so any extra bytes
  // are ignored.
  if (in.size < size) {
    call.FailFormat(CPDFException::kInvalidFormat, "image data too short: %zu of %llu bytes", in.size,
                    static_cast<unsigned long long>(size));
  }
  call.CheckCancel();
  call.Progress(3, 4);
  MemoryTIFF file;
  TIFF* tif = WriteAndReopen(file, layout, call, [&](TIFF* t) {
    return TIFFWriteEncodedStrip(t, 0, const_cast<uint8_t*>(in.data), static_cast<tmsize_t>(size));
  });
  uint64_t* counts = nullptr;
  // The stored byte count of the single strip is the length of the encoded data; reading that
  // strip raw returns the coded bits without libtiff decoding them.
  if (!TIFFGetField(tif, TIFFTAG_STRIPBYTECOUNTS, &counts) || !counts) FailTIFF(call, file, "cannot get field");
  call.CheckCancel();
  call.Progress(1, 1);
  auto encoded = static_cast<size_t>(counts[0]);
  if (encoded > 0) {
    if (TIFFReadRawStrip(tif, 0, out.Extend(encoded), static_cast<tmsize_t>(encoded)) < 0) {
      FailTIFF(call, file, "cannot read image data");
    }
  }
  // Only K, Columns and, when true, BlackIs1 are written; Rows is not written.
  if (outParms) {
    outParms->SetValue(nullptr, "K", new CPDFInt(layout.k));
    outParms->SetValue(nullptr, "Columns", new CPDFInt(layout.columns));
    if (blackIs1) outParms->SetValue(nullptr, "BlackIs1", new CPDFBool(true));
  }
}

void CPDFCCITTFaxFilter::AfterEncode(CPDFStream& stream) const {
  // A stream with no Decode entry is left unchanged; otherwise the entry's value is deleted before
  // the entry is erased.
  auto entry = stream.FindKey("Decode");
  if (entry == stream.end()) return;
  delete entry->value;
  stream.Erase(entry);
}

}  // namespace koyo
