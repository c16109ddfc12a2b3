/*
 * Declares the dictionary rules for the hint stream and decodes the fixed header of its page
 * offset table. The check rule requires S to be a number, and realizing turns each of the nine
 * entries into an integer. ReadPageOffsetHeader decodes the stream data and rejects data shorter
 * than the header. It then reads the thirteen header fields in order through FieldReader.
 */
#include "koyo/document/CPDFHintStream.h"

#include "koyo/document/StreamBytes.h"

namespace koyo {

namespace {
constexpr int32_t kAnyNumber = CPDFObject::kAnyNumber;
constexpr CheckRule kChecks[] = {{"S", kAnyNumber}};
constexpr EntryRule kRealize[] = {{"P", kAnyNumber, MakeInt}, {"S", kAnyNumber, MakeInt}, {"T", kAnyNumber, MakeInt},
                                  {"O", kAnyNumber, MakeInt}, {"A", kAnyNumber, MakeInt}, {"E", kAnyNumber, MakeInt},
                                  {"V", kAnyNumber, MakeInt}, {"I", kAnyNumber, MakeInt}, {"C", kAnyNumber, MakeInt}};
}  // namespace

KOYO_RULES(CPDFHintStream, .checks = kChecks, .realize = kRealize)

namespace {
// Big-endian fields read one after another.
class FieldReader {
public:
  explicit FieldReader(const std::string& bytes) : bytes_(bytes) {}
  uint32_t Next(int width) {
    uint32_t value = 0;
    // Bytes 00 00 01 02 read with width 4 give 0x102, which is 258.
    for (int i = 0; i < width; ++i) value = (value << 8) | static_cast<uint8_t>(bytes_[at_++]);
    return value;
  }

private:
  // Holds a reference, so the string must outlive the reader; here it is the local data in
  // ReadPageOffsetHeader.
  const std::string& bytes_;
  // Advances across calls. Next does not check the length, so the caller must ensure that enough
  // bytes remain.
  size_t at_ = 0;
};
}  // namespace

bool CPDFHintStream::ReadPageOffsetHeader(PageOffsetHeader& header, std::string& why) const {
  std::string data;
  if (!DecodedStreamBytes(*this, data, why)) return false;
  // The fields below take 4+4+2+4+2+4+2+4+2+2+2+2+2 = 36 bytes, so this check keeps every Next
  // inside data.
  if (data.size() < kPageOffsetHeaderSize) {
    why = "hint stream too short for the page offset table";
    return false;
  }
  FieldReader in(data);
  header.minObjects = in.Next(4);
  header.firstPageOffset = in.Next(4);
  // A 2-byte read is at most 0xFFFF, so the cast loses nothing.
  header.objectsBits = static_cast<uint16_t>(in.Next(2));
  header.minPageLength = in.Next(4);
  header.pageLengthBits = static_cast<uint16_t>(in.Next(2));
  header.minContentOffset = in.Next(4);
  header.contentOffsetBits = static_cast<uint16_t>(in.Next(2));
  header.minContentLength = in.Next(4);
  header.contentLengthBits = static_cast<uint16_t>(in.Next(2));
  header.sharedCountBits = static_cast<uint16_t>(in.Next(2));
  header.sharedIdBits = static_cast<uint16_t>(in.Next(2));
  header.numeratorBits = static_cast<uint16_t>(in.Next(2));
  header.denominator = static_cast<uint16_t>(in.Next(2));
  return true;
}

}  // namespace koyo
