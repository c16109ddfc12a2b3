/*
 * Reads the first line of a file and decides whether it is a PDF or an FDF header and which
 * version it declares. Serialize reads one line and tries the PDF pattern, then the FDF pattern;
 * it stores the first match through Set and throws when neither matches. ScanVersion checks the
 * fixed prefix, and ScanLong reads each number.
 */
#include "koyo/document/CPDFHeader.h"

#include <cstring>
#include <limits>

#include "koyo/object/CPDFException.h"
#include "koyo/object/StreamLoad.h"

namespace koyo {

namespace {

bool IsScanBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// One long as the C scanner reads it; advances p past it.
bool ScanLong(const char*& p, int32_t& value) {
  while (IsScanBlank(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (*p < '0' || *p > '9') return false;
  int64_t v = 0;
  const int64_t limit = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
  while (*p >= '0' && *p <= '9') {
    // Once v reaches the limit it stops growing, but the remaining digits are still consumed; the
    // clamps below then turn "99999999999" into 2147483647 and "-99999999999" into -2147483648.
    if (v < limit) v = v * 10 + (*p - '0');
    ++p;
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<int32_t>::max()) v = std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) v = std::numeric_limits<int32_t>::min();
  value = static_cast<int32_t>(v);
  return true;
}

}  // namespace

bool CPDFHeader::ScanVersion(const char* line, const char* kind, int32_t& major, int32_t& minor) {
  // Only the first three characters of kind are compared, so "%PDF-" and "%FDF-" are the only
  // prefixes that match.
  if (line[0] != '%' || std::strncmp(line + 1, kind, 3) != 0 || line[4] != '-') return false;
  const char* p = line + 5;
  int32_t first = 0;
  int32_t second = 0;
  // The dot must follow the first number directly, but ScanLong skips blanks before the second
  // number, so "%PDF- 1. 7" gives 1 and 7 while "%PDF-1 .7" fails.
  if (!ScanLong(p, first) || *p++ != '.' || !ScanLong(p, second)) return false;
  major = first;
  minor = second;
  return true;
}

void CPDFHeader::Serialize(StreamLoad& in) {
  char line[kMaxLine + 1];
  int32_t n = in.GetLine(line, sizeof line, true, true);
  if (n <= 0) ThrowPDF("CPDFHeader", "Serialize", CPDFException::kInvalidFormat, "ioerror");
  int32_t major = 0;
  int32_t minor = 0;
  if (ScanVersion(line, "PDF", major, minor)) {
    Set(false, major, minor);
  } else if (ScanVersion(line, "FDF", major, minor)) {
    Set(true, major, minor);
  } else {
    ThrowPDFFormat("CPDFHeader", "Serialize", CPDFException::kInvalidFormat, "invalidheader: %s", line);
  }
  // Only reached on success, because both failure paths throw first.
  read_ = 1;
}

}  // namespace koyo
