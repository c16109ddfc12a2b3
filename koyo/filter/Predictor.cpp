/*
 * Validates predictor parameters and runs the predictors in both directions on whole buffers.
 * Decoding works in place on a FilterOutput: PNG rows are rebuilt and packed down over their type
 * bytes, then the output is truncated, while the TIFF difference rewrites each row where it lies.
 * Encoding appends to out, either a type byte and the filtered row for each PNG row, or a copy of
 * the input that the TIFF difference then rewrites. Each loop reports progress to call.Row on
 * every 1024th row, against a row count estimated from the byte size.
 */
#include "koyo/filter/Predictor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "koyo/filter/CPDFFilter.h"
#include "koyo/filter/FilterParams.h"

namespace koyo {

namespace {

// Rows longer than this are refused as parameters no image has.
constexpr int64_t kMaxRowBytes = int64_t{1} << 30;

// The Paeth predictor picks the neighbour (left a, above b, upper-left c) nearest to a + b - c,
// ties going to a, then b. For a=10, b=20 and c=15, p is 15 and the distances are 5, 5 and 0, so c
// is chosen.
uint8_t Paeth(int a, int b, int c) {
  int p = a + b - c;
  int pa = std::abs(p - a);
  int pb = std::abs(p - b);
  int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  if (pb <= pc) return static_cast<uint8_t>(b);
  return static_cast<uint8_t>(c);
}

// The value PNG filter type predicts for byte i of a row, given the decoded
// row so far (row), the decoded row above (above) and the pixel size.
inline uint8_t Predict(int type, const uint8_t* row, const uint8_t* above, size_t i, size_t bpp) {
  // Bytes left of the first pixel count as 0; type 0 and unknown types predict 0.
  int a = i >= bpp ? row[i - bpp] : 0;
  int b = above[i];
  int c = i >= bpp ? above[i - bpp] : 0;
  switch (type) {
    case 1: return static_cast<uint8_t>(a);
    case 2: return static_cast<uint8_t>(b);
    case 3: return static_cast<uint8_t>((a + b) / 2);
    case 4: return Paeth(a, b, c);
    default: return 0;
  }
}

// Decodes n bytes of one PNG row from src into dst (dst <= src; the bytes
// are read before they are overwritten).
void DecodePNGRow(int type, const uint8_t* src, uint8_t* dst, const uint8_t* above, size_t n, size_t bpp) {
  switch (type) {
    case 0: std::memmove(dst, src, n); break;
    case 2:
      for (size_t i = 0; i < n; ++i) dst[i] = static_cast<uint8_t>(src[i] + above[i]);
      break;
    // Predict reads dst as the row, whose bytes before i are already decoded; src[i] is read
    // before dst[i] is written.
    default:
      for (size_t i = 0; i < n; ++i) dst[i] = static_cast<uint8_t>(src[i] + Predict(type, dst, above, i, bpp));
      break;
  }
}

void UndoPNG(const PredictorParams& params, FilterOutput& data, FilterCall& call) {
  size_t rowBytes = params.RowBytes();
  size_t bpp = params.PixelBytes();
  std::vector<uint8_t> zeros(rowBytes, 0);
  uint8_t* base = data.Data();
  size_t size = data.Size();
  size_t src = 0;
  size_t dst = 0;
  // Each encoded row takes rowBytes + 1 bytes, so dst trails src by one byte per row and the row
  // above always lies decoded just below dst. rows only scales progress: with rowBytes 3 and 8
  // bytes it is 3.
  int64_t rows = static_cast<int64_t>(size / (rowBytes + 1) + 1);
  for (int64_t row = 0; src < size; ++row) {
    if ((row & 1023) == 0) call.Row(row, rows);
    int type = base[src];
    // An unknown type ends decoding; the rows already decoded stay, and the data is cut after
    // them.
    if (type > 4) {
      call.NoteDamage("invalid PNG predictor row type");
      break;
    }
    // A short last row decodes only the bytes present; a lone type byte at the end gives n = 0.
    size_t n = std::min(rowBytes, size - src - 1);
    const uint8_t* above = dst >= rowBytes ? base + dst - rowBytes : zeros.data();
    DecodePNGRow(type, base + src + 1, base + dst, above, n, bpp);
    src += 1 + n;
    dst += n;
  }
  data.Truncate(dst);
}

// Sample i (of bits bits) of a row, and storing it.
inline uint32_t GetSample(const uint8_t* row, size_t i, int bits) {
  size_t bit = i * bits;
  // Samples are packed from the high bits: with 4 bits, sample 3 starts at bit 12, the low nibble
  // of byte 1.
  return (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
}
inline void SetSample(uint8_t* row, size_t i, int bits, uint32_t value) {
  size_t bit = i * bits;
  int shift = 8 - bits - static_cast<int>(bit % 8);
  uint8_t mask = static_cast<uint8_t>(((1u << bits) - 1) << shift);
  row[bit / 8] = static_cast<uint8_t>((row[bit / 8] & ~mask) | ((value << shift) & mask));
}

// The TIFF horizontal difference over one row of n bytes: undo (add the
// sample to the left) or apply (subtract it), in place.
void TIFFRow(const PredictorParams& params, uint8_t* row, size_t n, bool undo) {
  size_t colors = static_cast<size_t>(params.colors);
  int bits = params.bitsPerComponent;
  if (bits == 8) {
    // Undo runs left to right so that each sample adds a neighbour already restored; apply runs
    // right to left so that each subtraction still sees the original left value.
    if (undo) {
      for (size_t i = colors; i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - colors]);
    } else {
      for (size_t i = n; i-- > colors;) row[i] = static_cast<uint8_t>(row[i] - row[i - colors]);
    }
    return;
  }
  if (bits == 16) {
    size_t samples = n / 2;
    // 16-bit samples are big-endian byte pairs.
    auto get = [row](size_t i) { return static_cast<uint32_t>(row[2 * i] << 8 | row[2 * i + 1]); };
    auto set = [row](size_t i, uint32_t v) {
      row[2 * i] = static_cast<uint8_t>(v >> 8);
      row[2 * i + 1] = static_cast<uint8_t>(v);
    };
    if (undo) {
      for (size_t i = colors; i < samples; ++i) set(i, get(i) + get(i - colors));
    } else {
      for (size_t i = samples; i-- > colors;) set(i, get(i) - get(i - colors));
    }
    return;
  }
  // Sub-byte rows stop at columns * colors samples, so the padding bits at the end of a row stay
  // as they are: 3 one-bit columns in a 1-byte row give 3 samples, not 8.
  size_t samples = std::min(n * 8 / bits, static_cast<size_t>(params.columns) * colors);
  uint32_t mask = (1u << bits) - 1;
  if (undo) {
    for (size_t i = colors; i < samples; ++i) {
      SetSample(row, i, bits, (GetSample(row, i, bits) + GetSample(row, i - colors, bits)) & mask);
    }
  } else {
    for (size_t i = samples; i-- > colors;) {
      SetSample(row, i, bits, (GetSample(row, i, bits) - GetSample(row, i - colors, bits)) & mask);
    }
  }
}

void TIFFAll(const PredictorParams& params, uint8_t* data, size_t size, bool undo, FilterCall& call) {
  size_t rowBytes = params.RowBytes();
  int64_t rows = static_cast<int64_t>(size / rowBytes + 1);
  int64_t row = 0;
  for (size_t at = 0; at < size; at += rowBytes, ++row) {
    if ((row & 1023) == 0) call.Row(row, rows);
    TIFFRow(params, data + at, std::min(rowBytes, size - at), undo);
  }
}

// The sum of the absolute values (as signed bytes) of row filtered with type.
uint64_t FilteredCost(int type, const uint8_t* row, const uint8_t* above, size_t n, size_t bpp) {
  uint64_t sum = 0;
  for (size_t i = 0; i < n; ++i) {
    // Differences count as signed bytes, so 255 costs 1.
    auto d = static_cast<int8_t>(row[i] - Predict(type, row, above, i, bpp));
    sum += static_cast<uint64_t>(d < 0 ? -d : d);
  }
  return sum;
}

void ApplyPNG(const PredictorParams& params, const uint8_t* bytes, size_t size, FilterOutput& out,
              FilterCall& call) {
  size_t rowBytes = params.RowBytes();
  size_t bpp = params.PixelBytes();
  std::vector<uint8_t> zeros(rowBytes, 0);
  int64_t rows = static_cast<int64_t>(size / rowBytes + 1);
  int64_t row = 0;
  for (size_t at = 0; at < size; at += rowBytes, ++row) {
    if ((row & 1023) == 0) call.Row(row, rows);
    size_t n = std::min(rowBytes, size - at);
    const uint8_t* cur = bytes + at;
    const uint8_t* above = at >= rowBytes ? cur - rowBytes : zeros.data();
    // Predictors 10 to 14 fix types 0 to 4; 15 gives 5, which means the type is picked per row.
    int type = params.predictor - 10;
    if (type == 5) {
      uint64_t best = UINT64_MAX;
      // Ties keep the lower type, since only a strictly smaller cost replaces best.
      for (int t = 0; t <= 4; ++t) {
        uint64_t cost = FilteredCost(t, cur, above, n, bpp);
        if (cost < best) {
          best = cost;
          type = t;
        }
      }
    }
    out.Push(static_cast<uint8_t>(type));
    uint8_t* dst = out.Extend(n);
    for (size_t i = 0; i < n; ++i) dst[i] = static_cast<uint8_t>(cur[i] - Predict(type, cur, above, i, bpp));
  }
}

}  // namespace

PredictorParams PredictorParams::Read(const FilterInput& in, const FilterCall& call) {
  PredictorParams p;
  p.predictor = IntParam(in.parms, in.doc, "Predictor", 1, call);
  if (!p.Active()) return p;
  // The accepted values are 2 and 10 to 15; anything below 2 has already returned as inactive.
  if (p.predictor > 2 && (p.predictor < 10 || p.predictor > 15)) {
    call.FailFormat(CPDFException::kInvalidFormat, "invalid Predictor: %d", p.predictor);
  }
  p.colors = IntParam(in.parms, in.doc, "Colors", 1, call);
  p.bitsPerComponent = IntParam(in.parms, in.doc, "BitsPerComponent", 8, call);
  p.columns = IntParam(in.parms, in.doc, "Columns", 1, call);
  int32_t b = p.bitsPerComponent;
  if (b != 1 && b != 2 && b != 4 && b != 8 && b != 16) {
    call.FailFormat(CPDFException::kInvalidFormat, "invalid BitsPerComponent: %d", b);
  }
  if (p.colors < 1 || p.colors > 255) call.FailFormat(CPDFException::kInvalidFormat, "invalid Colors: %d", p.colors);
  if (p.columns < 1) call.FailFormat(CPDFException::kInvalidFormat, "invalid Columns: %d", p.columns);
  if (static_cast<int64_t>(p.columns) * p.colors * b / 8 > kMaxRowBytes) {
    call.FailFormat(CPDFException::kInvalidFormat, "invalid Columns: %d", p.columns);
  }
  return p;
}

size_t PredictorParams::RowBytes() const {
  // Rounds up to whole bytes: 5 columns of 3 colours at 4 bits is 60 bits, so 8 bytes.
  int64_t bits = static_cast<int64_t>(columns) * colors * bitsPerComponent;
  return static_cast<size_t>((bits + 7) / 8);
}

size_t PredictorParams::PixelBytes() const {
  // Below 8 bits per pixel this would be 0, so 1 byte is used, as PNG does.
  size_t bytes = static_cast<size_t>(colors * bitsPerComponent / 8);
  return bytes ? bytes : 1;
}

void UndoPredictor(const PredictorParams& params, FilterOutput& data, FilterCall& call) {
  if (!params.Active()) return;
  if (params.IsPNG()) {
    UndoPNG(params, data, call);
  } else {
    TIFFAll(params, data.Data(), data.Size(), true, call);
  }
}

void ApplyPredictor(const PredictorParams& params, const uint8_t* bytes, size_t n, FilterOutput& out,
                    FilterCall& call) {
  if (!params.Active()) {
    out.Append(bytes, n);
  } else if (params.IsPNG()) {
    ApplyPNG(params, bytes, n, out, call);
  } else {
    size_t start = out.Size();
    out.Append(bytes, n);
    // The input is copied first and differenced in place at its new offset, since TIFFRow only
    // works in place.
    TIFFAll(params, out.Data() + start, n, false, call);
  }
}

}  // namespace koyo
