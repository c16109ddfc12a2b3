/*
 * Turns a FileReport into a flat byte string and back, field by field in one fixed order. Every
 * integer is written as decimal digits ended by ';' and every text as its byte length in that form
 * followed by its raw bytes, so a text may hold ';', line breaks or NUL bytes. EncodeReport and
 * DecodeReport, and each Put helper and its Get partner, must list the same fields in the same
 * order. The reader checks every number's range and every flag, and accepts the data only when it
 * is used up exactly.
 */
#include "front/cli/ReportWire.h"

#include <charconv>
#include <cstdint>

namespace kanafix::cli {

namespace {

// Upper bound on the fonts of one report: far above any real file, it keeps a
// corrupt length from reserving memory without end.
constexpr int64_t kMaxFonts = 1 << 24;

class Writer {
public:
  // 24 bytes hold any int64_t in decimal (at most 20 characters with the sign), so to_chars cannot
  // run out of room; -7 is written as "-7;".
  void Int(int64_t value) {
    char buf[24];
    auto result = std::to_chars(buf, buf + sizeof buf, value);
    out_.append(buf, result.ptr);
    out_.push_back(';');
  }
  // The length prefix lets Reader::Text take the bytes without looking for an end mark: "ab;" is
  // written as "3;ab;".
  void Text(const std::string& value) {
    Int(static_cast<int64_t>(value.size()));
    out_.append(value);
  }
  std::string& Result() { return out_; }

private:
  std::string out_;
};

class Reader {
public:
  explicit Reader(std::string_view data) : data_(data) {}
  bool Int(int64_t* value) {
    const char* begin = data_.data() + pos_;
    const char* end = data_.data() + data_.size();
    auto result = std::from_chars(begin, end, *value);
    // from_chars accepts no leading spaces or '+', and the number must be followed at once by ';':
    // "12" at the very end of the data, or "12x", fails.
    if (result.ec != std::errc() || result.ptr == end || *result.ptr != ';') return false;
    pos_ = static_cast<size_t>(result.ptr - data_.data()) + 1;
    return true;
  }
  bool Int32(int32_t* value) {
    int64_t v;
    if (!Int(&v) || v < INT32_MIN || v > INT32_MAX) return false;
    *value = static_cast<int32_t>(v);
    return true;
  }
  bool Text(std::string* value) {
    int64_t size;
    // The length is checked against the bytes still unread before any are taken, so a corrupt
    // prefix such as "999;ab" fails instead of reading past the end; pos_ never exceeds
    // data_.size(), so the subtraction cannot wrap.
    if (!Int(&size) || size < 0 || static_cast<uint64_t>(size) > data_.size() - pos_) return false;
    value->assign(data_.substr(pos_, static_cast<size_t>(size)));
    pos_ += static_cast<size_t>(size);
    return true;
  }
  bool AtEnd() const { return pos_ == data_.size(); }

private:
  std::string_view data_;
  size_t pos_ = 0;
};

void PutVisit(Writer& w, const FontVisit& font) {
  w.Int(font.page);
  w.Text(font.where);
  w.Text(font.resourceName);
  w.Int(font.objectNumber);
  w.Int(font.generation);
  w.Text(font.subtype);
  w.Text(font.baseFont);
  w.Text(font.standIn);
}

// Stops at the first field that fails, leaving the fields read so far in font.
bool GetVisit(Reader& r, FontVisit* font) {
  return r.Int32(&font->page) && r.Text(&font->where) && r.Text(&font->resourceName) && r.Int32(&font->objectNumber) &&
         r.Int32(&font->generation) && r.Text(&font->subtype) && r.Text(&font->baseFont) && r.Text(&font->standIn);
}

void PutEmbedding(Writer& w, bool has, const Embedding& embedding) {
  w.Int(has ? 1 : 0);
  w.Int(embedding.embedded ? 1 : 0);
  w.Text(embedding.why);
  w.Text(embedding.fontFamily);
  w.Int(embedding.glyphs);
  w.Int(embedding.bytes);
}

bool GetEmbedding(Reader& r, bool* has, Embedding* embedding) {
  int64_t hasValue, embedded;
  if (!r.Int(&hasValue) || !r.Int(&embedded) || !r.Text(&embedding->why) || !r.Text(&embedding->fontFamily) ||
      !r.Int(&embedding->glyphs) || !r.Int(&embedding->bytes)) {
    return false;
  }
  // Flags are read as whole numbers and only 0 or 1 is accepted; "2;" makes the record invalid.
  if ((hasValue != 0 && hasValue != 1) || (embedded != 0 && embedded != 1)) return false;
  *has = hasValue == 1;
  embedding->embedded = embedded == 1;
  return true;
}

// Converts first, then lists the known reasons: any other number, even one that fits the enum's
// type, falls through to false.
bool ValidReason(int64_t value) {
  switch (static_cast<SkipReason>(value)) {
    case SkipReason::kDirect:
    case SkipReason::kNotInstalled:
    case SkipReason::kNotJapanese:
    case SkipReason::kEmbedded:
    case SkipReason::kEncodingStream:
    case SkipReason::kComplete:
    case SkipReason::kNoJapaneseFont:
      return true;
  }
  return false;
}

}  // namespace

std::string EncodeReport(const FileReport& report) {
  Writer w;
  w.Text(report.input);
  w.Text(report.output);
  w.Text(report.renamedFrom);
  w.Int(report.ok ? 1 : 0);
  w.Int(report.dryRun ? 1 : 0);
  w.Text(report.message);
  w.Int(report.pages);
  w.Text(report.security);
  w.Int(report.recovered ? 1 : 0);
  // Each list is preceded by its count, which the decoder checks against kMaxFonts before reading
  // any entry.
  w.Int(static_cast<int64_t>(report.replaced.size()));
  for (const ReplacedFont& f : report.replaced) {
    PutVisit(w, f.font);
    w.Text(f.encoding);
    w.Int(f.hasCoverage ? 1 : 0);
    w.Int(f.coverage.characters);
    w.Text(f.coverage.checkedFont);
    w.Int(f.coverage.unreadablePages);
    w.Int(static_cast<int64_t>(f.coverage.missing.size()));
    for (uint32_t c : f.coverage.missing) w.Int(c);
    PutEmbedding(w, f.hasEmbedding, f.embedding);
  }
  w.Int(static_cast<int64_t>(report.skipped.size()));
  for (const SkippedFont& f : report.skipped) {
    PutVisit(w, f.font);
    w.Int(static_cast<int64_t>(f.reason));
    PutEmbedding(w, f.hasEmbedding, f.embedding);
  }
  // Moves the buffer out of the writer, which is not used after this.
  return std::move(w.Result());
}

// When false is returned, report may already hold some of the fields read before the failure.
bool DecodeReport(std::string_view data, FileReport* report) {
  Reader r(data);
  int64_t ok, dryRun, recovered, count;
  if (!r.Text(&report->input) || !r.Text(&report->output) || !r.Text(&report->renamedFrom) || !r.Int(&ok) ||
      !r.Int(&dryRun) || !r.Text(&report->message) || !r.Int32(&report->pages) || !r.Text(&report->security) ||
      !r.Int(&recovered)) {
    return false;
  }
  if ((ok != 0 && ok != 1) || (dryRun != 0 && dryRun != 1) || (recovered != 0 && recovered != 1)) return false;
  report->recovered = recovered == 1;
  report->ok = ok == 1;
  report->dryRun = dryRun == 1;
  if (!r.Int(&count) || count < 0 || count > kMaxFonts) return false;
  report->replaced.clear();
  for (int64_t i = 0; i < count; ++i) {
    ReplacedFont f;
    int64_t has, missing;
    if (!GetVisit(r, &f.font) || !r.Text(&f.encoding) || !r.Int(&has) || !r.Int(&f.coverage.characters) ||
        !r.Text(&f.coverage.checkedFont) || !r.Int32(&f.coverage.unreadablePages) || !r.Int(&missing)) {
      return false;
    }
    // Distinct UCS-2 characters: no more than there are.
    if ((has != 0 && has != 1) || missing < 0 || missing > 0x10000) return false;
    f.hasCoverage = has == 1;
    for (int64_t m = 0; m < missing; ++m) {
      int64_t c;
      // Each missing character must be a Unicode code point, 0 to 0x10FFFF.
      if (!r.Int(&c) || c < 0 || c > 0x10FFFF) return false;
      f.coverage.missing.push_back(static_cast<uint32_t>(c));
    }
    if (!GetEmbedding(r, &f.hasEmbedding, &f.embedding)) return false;
    report->replaced.push_back(std::move(f));
  }
  if (!r.Int(&count) || count < 0 || count > kMaxFonts) return false;
  report->skipped.clear();
  for (int64_t i = 0; i < count; ++i) {
    SkippedFont f;
    int64_t reason;
    if (!GetVisit(r, &f.font) || !r.Int(&reason) || !ValidReason(reason) ||
        !GetEmbedding(r, &f.hasEmbedding, &f.embedding)) {
      return false;
    }
    f.reason = static_cast<SkipReason>(reason);
    report->skipped.push_back(std::move(f));
  }
  // Bytes left after the last skipped font make the whole data invalid.
  return r.AtEnd();
}

}  // namespace kanafix::cli
