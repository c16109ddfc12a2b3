// What our encoders write, read back by decoders that are not ours: Python's
// zlib and base64.a85decode, libjpeg's djpeg and Ghostscript's
// CCITTFaxDecode filter.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FilterTestUtil.h"
#include "koyo/filter/StreamFilters.h"
#include "koyo/object/CPDFDict.h"
#include "koyo/object/CPDFException.h"
#include "koyo/object/CPDFNumber.h"

namespace koyo {
namespace {

using test::Bytes;
using test::MakeStream;

namespace fs = std::filesystem;

// Each test gets a fresh directory under the system temp path. It is named after the process id so
// separate test processes don't share files, and it is removed with all its contents afterwards.
class IndependentDecoder : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("koyo-filter-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const char* name) const { return (dir_ / name).string(); }
  void Write(const char* name, const std::string& bytes) const {
    // The ofstream is a temporary, so the file is closed and flushed at the end of this statement,
    // before any command reads it.
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  // Runs a shell command; its exit status must be 0.
  void Run(const std::string& command) const { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

  fs::path dir_;
};

TEST_F(IndependentDecoder, PythonReadsFlateAndASCII85) {
  // Over 200000 mixed bytes plus every byte value, so both encoders meet every input byte and long
  // data.
  const std::string data = test::MixedBytes(200000, 9) + test::EveryByte();
  auto flate = MakeStream("", data);
  auto a85 = MakeStream("", data);
  CPDFException error;
  ASSERT_TRUE(EncodeFlate(*flate, &error));
  ASSERT_TRUE(EncodeASCII85(*a85, &error));
  Write("data", data);
  Write("flate", Bytes(*flate));
  Write("a85", Bytes(*a85));
  // Python checks both files against the original. zlib.decompress reads the Flate output as a
  // zlib stream. The ASCII85 text must end with ~>, which is cut off because base64.a85decode is
  // called without Adobe framing.
  Run("/usr/bin/python3 -c \"import sys,zlib,base64; d=open(sys.argv[1],'rb').read(); "
      "assert zlib.decompress(open(sys.argv[2],'rb').read()) == d; "
      "t=open(sys.argv[3],'rb').read(); assert t.endswith(b'~>'); assert base64.a85decode(t[:-2]) == d\" " +
      Path("data") + " " + Path("flate") + " " + Path("a85"));
}

TEST_F(IndependentDecoder, DjpegReadsDCT) {
  // One and three components cover DeviceGray and DeviceRGB.
  for (int components : {1, 3}) {
    SCOPED_TRACE(components);
    const int width = 40;
    const int height = 30;
    std::string pixels;
    for (int y = 0; y < height; ++y) {
      // Values run x + 2y, at most 119 + 58 = 177, so no sample wraps past 255.
      for (int x = 0; x < width * components; ++x) pixels.push_back(static_cast<char>(x + y * 2));  // a ramp without edges
    }
    auto stream = MakeStream(std::string("/Width 40 /Height 30 /BitsPerComponent 8 /ColorSpace ") +
                                 (components == 1 ? "/DeviceGray" : "/DeviceRGB"),
                             pixels);
    CPDFException error;
    // Quality 100 keeps the loss small enough for the mean error bound below.
    ASSERT_TRUE(EncodeDCT(*stream, 100, &error)) << error.Factor;
    Write("image.jpg", Bytes(*stream));
    Run("djpeg -pnm -outfile " + Path("image.pnm") + " " + Path("image.jpg"));
    std::string pnm = test::ReadFile(Path("image.pnm"));
    // The samples follow the last of the header's four fields.
    size_t at = 0;
    // The four fields are the magic number, width, height and maximum value of a binary PNM
    // header. Each find_first_of skips past the space or newline that ends one, so this relies on
    // a header without comments.
    for (int fields = 0; fields < 4; ++fields) {
      at = pnm.find_first_of(" \n", at) + 1;
    }
    std::string decoded = pnm.substr(at);
    ASSERT_EQ(decoded.size(), pixels.size());
    double error_sum = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
      error_sum += std::abs(static_cast<unsigned char>(decoded[i]) - static_cast<unsigned char>(pixels[i]));
    }
    // The mean absolute difference per sample must stay under 4.
    EXPECT_LT(error_sum / static_cast<double>(pixels.size()), 4.0);  // lossy, but close
    // And our decoder gives what djpeg gives.
    ASSERT_TRUE(DecodeAllFilter(*stream, &error)) << error.Factor;
    // Compared byte for byte with djpeg's output, not with the original pixels.
    EXPECT_TRUE(Bytes(*stream) == decoded);
  }
}

TEST_F(IndependentDecoder, GhostscriptReadsCCITT) {
  const int width = 70;
  const int height = 40;
  // 70 columns need 9 bytes per row; the last byte holds 6 image bits and 2 padding bits.
  const int rowBytes = (width + 7) / 8;
  std::string bits;
  for (int y = 0; y < height; ++y) {
    for (int b = 0; b < rowBytes; ++b) {
      // Bands five rows high put 0xF0 in every third byte, 0x00 on the diagonal y == b and 0xFF
      // elsewhere, giving both long and short runs.
      unsigned char byte = ((y / 5 + b) % 3 == 0) ? 0xF0 : (y == b ? 0x00 : 0xFF);
      // Clears the padding bits of the last byte: 9 * 8 - 70 = 2, so the mask is 0xFF << 2, which
      // is 0xFC once cut to a byte.
      if (b == rowBytes - 1) byte &= static_cast<unsigned char>(0xFF << (rowBytes * 8 - width));
      bits.push_back(static_cast<char>(byte));
    }
  }
  // K -1, 0 and 1 cover pure two-dimensional, one-dimensional and mixed coding.
  for (int k : {-1, 0, 1}) {
    SCOPED_TRACE(k);
    auto stream = MakeStream("/Width 70 /Height 40 /BitsPerComponent 1 /ColorSpace /DeviceGray", bits);
    CPDFException error;
    ASSERT_TRUE(EncodeCCITTFax(*stream, k, &error)) << error.Factor;
    const auto* parms = static_cast<const CPDFDict*>(stream->GetValue(nullptr, "DecodeParms"));
    ASSERT_NE(parms, nullptr);
    ASSERT_NE(parms->GetValue(nullptr, "BlackIs1"), nullptr);  // no Decode array: 0 stays black
    Write("fax", Bytes(*stream));
    // Ghostscript reads the file through its CCITTFaxDecode filter with the same K, Columns 70,
    // Rows 40 and BlackIs1 true. It copies everything it yields to fax.raw in 4096-byte reads.
    Run("gs -q -dNOSAFER -dNODISPLAY -dBATCH -c \"/in (" + Path("fax") + ") (r) file << /K " +
        std::to_string(k) + " /Columns 70 /Rows 40 /BlackIs1 true >> /CCITTFaxDecode filter def /out (" +
        Path("fax.raw") + ") (w) file def /buf 4096 string def { in buf readstring exch out exch writestring "
        "not { exit } if } loop out closefile quit\"");
    std::string decoded = test::ReadFile(Path("fax.raw"));
    // Only the first bits.size() bytes are compared, so output after the image does not fail the
    // test.
    EXPECT_TRUE(decoded.substr(0, bits.size()) == bits);
    // And our decoder gives the bits back, in the sense the parameters say.
    ASSERT_TRUE(DecodeAllFilter(*stream, &error)) << error.Factor;
    EXPECT_TRUE(Bytes(*stream) == bits);
    EXPECT_FALSE(stream->HasKey("Decode"));
  }
}

}  // namespace
}  // namespace koyo
