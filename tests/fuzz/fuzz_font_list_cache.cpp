// Fuzz target: the bytes of a font list cache file (the user's cache folder,
// which anything may have written), as they are and sealed with a valid
// checksum so that the decoder behind it is reached. A file that decodes
// encodes back to the same bytes; every other file is refused. The face
// records of a file that decodes keep their bounds: a kept record's advances
// cover its range or are absent, and serve every code of it without a font
// file; coverage pages are in order.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "koyo/sysfont/FaceRecord.h"
#include "koyo/sysfont/FontListCache.h"

namespace {

void CheckRecord(const koyo::FontFaceEntry& face, const koyo::FaceRecord& record) {
  using namespace koyo;
  const FaceMetrics& m = record.metrics;
  fuzz::Check(m.tmFirstChar <= m.tmLastChar, "a record's range runs forwards");
  const size_t range = size_t(m.tmLastChar - m.tmFirstChar) + 1;
  fuzz::Check(record.advances.empty() || record.advances.size() == range, "advances cover the range or are absent");
  if (!record.advances.empty()) {
    // With its advances known the record reads no file (the path is the
    // input's: it must not be opened).
    TrueTypeInfo info;
    ApplyFaceRecord(record, face.file, face.index, info);
    for (int code = m.tmFirstChar; code <= m.tmLastChar; ++code) {
      const ABC* abc = info.GetCharABC(code);
      fuzz::Check(abc && abc->abcB == record.advances[size_t(code - m.tmFirstChar)], "known advances are served");
    }
  }
  if (record.coverage) {
    const auto& pages = record.coverage->Pages();
    for (size_t i = 0; i < pages.size(); ++i) {
      fuzz::Check(pages[i].number < FaceCoverage::kPageCount && (i == 0 || pages[i - 1].number < pages[i].number),
                  "coverage pages are in range and in order");
      fuzz::Check(record.coverage->Covers(pages[i].number * FaceCoverage::kPageBits) == (pages[i].bits[0] & 1),
                  "a page's first bit answers for its first character");
    }
    (void)record.coverage->Covers(0xFFFFFFFF);
  }
}

void DecodeOne(std::string_view input) {
  using namespace koyo;
  auto decoded = DecodeFontList(input);
  if (!decoded) return;
  const std::string again = EncodeFontList(decoded->first, decoded->second);
  fuzz::Check(again == input, "a cache file that decodes encodes to the same bytes");
  for (const FontFaceEntry& face : decoded->second) {
    if (face.record && face.record->kept) CheckRecord(face, *face.record);
  }
  // Checking the stamp only stats the recorded paths.
  (void)StampStillHolds(decoded->first, decoded->first.environment);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  DecodeOne(input);
  DecodeOne(koyo::SealFontList(input));
  return 0;
}
