// The predictors that Flate and LZW data may carry (DecodeParms Predictor,
// Colors, BitsPerComponent, Columns): 2 is the TIFF horizontal difference,
// 10 to 15 the PNG row filters, where each row starts with its filter type.
#pragma once
#include <cstddef>
#include <cstdint>

namespace koyo {

class FilterCall;
class FilterOutput;
struct FilterInput;

struct PredictorParams {
  int32_t predictor = 1;
  int32_t colors = 1;
  int32_t bitsPerComponent = 8;
  int32_t columns = 1;

  // Reads the parameters of in; values out of range raise Invalid Format.
  static PredictorParams Read(const FilterInput& in, const FilterCall& call);
  bool Active() const { return predictor >= 2; }
  bool IsPNG() const { return predictor >= 10; }
  // Bytes of one row without the PNG type byte, and of one pixel (at least 1).
  size_t RowBytes() const;
  size_t PixelBytes() const;
};

// Undoes the predictor on data in place. Damage (an unknown PNG row type)
// ends the data at that row and is noted in call.
void UndoPredictor(const PredictorParams& params, FilterOutput& data, FilterCall& call);
// Applies the predictor to n bytes into out (for encoding). With Predictor 15
// each row takes the PNG filter type that gives the smallest sum of
// differences.
void ApplyPredictor(const PredictorParams& params, const uint8_t* bytes, size_t n, FilterOutput& out,
                    FilterCall& call);

}  // namespace koyo
