// The image filters' use of the stream dictionary: required entries, the
// colour rules, and the Decode array of CCITT images in both directions.
#include <gtest/gtest.h>

#include <string>

#include "FilterTestUtil.h"
#include "koyo/filter/StreamFilters.h"
#include "koyo/object/CPDFDict.h"
#include "koyo/object/CPDFException.h"
#include "koyo/object/ObjectWriter.h"
#include "koyo/object/StrSave.h"

namespace koyo {
namespace {

using test::Bytes;
using test::MakeStream;

// Writes the entry's value as PDF text through WriteObject into a StrSave and copies exactly
// Length() bytes of it. A missing key gives "", which the cases below use to mean the entry is
// absent.
std::string EntryText(const CPDFDict& dict, const char* key) {
  const CPDFObject* value = dict.GetValue(nullptr, key);
  if (!value) return "";
  StrSave out;
  out.Open();
  WriteObject(out, value, nullptr);
  const char* text = out.Data();
  return std::string(text, static_cast<size_t>(out.Length()));
}

TEST(ImageFilters, FailuresNameTheEntry) {
  struct Case {
    const char* dict;
    bool encode;
    const char* factor;
  };
  // Each expected Factor names the entry and, where there is one, its value. ImageMask false and
  // DeviceRGB both fail for CCITTFaxDecode, and the Decode array [0 0.5] is neither [0 1] nor [1
  // 0].
  const Case cases[] = {
      {"/Width 2 /Height 2 /BitsPerComponent 8 /Filter /DCTDecode", false, "missing image parameter: ColorSpace"},
      {"/Width 2 /Height 2 /BitsPerComponent 4 /ColorSpace /DeviceGray /Filter /DCTDecode", false,
       "invalid BitsPerComponent: 4"},
      {"/Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace /Indexed", true, "invalid ColorSpace: Indexed"},
      {"/Width 8 /Height 1 /BitsPerComponent 1 /ImageMask false /Filter /CCITTFaxDecode", false,
       "invalid ImageMask: 0"},
      {"/Width 8 /Height 1 /BitsPerComponent 1 /ColorSpace /DeviceRGB /Filter /CCITTFaxDecode", false,
       "invalid ColorSpace: DeviceRGB"},
      {"/Width 8 /Height 1 /BitsPerComponent 1 /ColorSpace /DeviceGray /Decode [0 0.5]", true,
       "invalid Decode Array"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dict);
    auto stream = MakeStream(c.dict, std::string(12, '\x55'));
    CPDFException error;
    // Decoding runs when encode is false. An encode case with one bit per component goes to the
    // CCITT encoder with K -1, and any other goes to DCT at quality 50.
    bool ok = !c.encode                                           ? DecodeAllFilter(*stream, &error)
              : std::string(c.dict).find("/BitsPerComponent 1") != std::string::npos ? EncodeCCITTFax(*stream, -1, &error)
                                                                                   : EncodeDCT(*stream, 50, &error);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error.Type, CPDFException::kInvalidFormat);
    EXPECT_EQ(error.Factor, c.factor);
    // A failure leaves the twelve 0x55 bytes as they were, whichever direction ran.
    EXPECT_EQ(Bytes(*stream), std::string(12, '\x55'));
  }
}

TEST(ImageFilters, CCITTDecodeArrayBothWays) {
  const std::string bits = std::string("\xF0\x0F\xFF\x00", 4);  // 8 x 4 image mask
  struct Case {
    const char* decodeBefore;  // the image's own Decode entry
    const char* blackIs1After;
    const char* decodeAfterRoundTrip;
  };
  // An absent Decode and [0 1] both give BlackIs1 true and nothing to restore. [1 0] leaves
  // BlackIs1 out, and decoding puts [1 0] back.
  const Case cases[] = {
      {"", "true", ""},
      {"/Decode [0 1]", "true", ""},
      {"/Decode [1 0]", "", "[1 0]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.decodeBefore);
    auto stream = MakeStream(std::string("/Width 8 /Height 4 /BitsPerComponent 1 /ImageMask true ") + c.decodeBefore,
                             bits);
    CPDFException error;
    // K 0 selects one-dimensional coding, and the K entry written to DecodeParms shows it as 0.
    ASSERT_TRUE(EncodeCCITTFax(*stream, 0, &error)) << error.Factor;
    // Encoding takes the Decode array into BlackIs1, so the entry is gone in all three cases.
    EXPECT_FALSE(stream->HasKey("Decode"));
    const auto* parms = static_cast<const CPDFDict*>(stream->GetValue(nullptr, "DecodeParms"));
    ASSERT_NE(parms, nullptr);
    EXPECT_EQ(EntryText(*parms, "K"), "0");
    EXPECT_EQ(EntryText(*parms, "Columns"), "8");
    EXPECT_EQ(EntryText(*parms, "BlackIs1"), c.blackIs1After);
    // Decoding gives the bits back; without BlackIs1 the Decode array turns
    // round, which brings back the image's own [1 0].
    ASSERT_TRUE(DecodeAllFilter(*stream, &error)) << error.Factor;
    EXPECT_EQ(Bytes(*stream), bits);
    EXPECT_EQ(EntryText(*stream, "Decode"), c.decodeAfterRoundTrip);
  }
}

}  // namespace
}  // namespace koyo
