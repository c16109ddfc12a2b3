/*
 * Does the per-call work of one filter. Block and Row each ask the cancel callback first and then
 * report progress. Progress maps part of a whole onto the call's range and skips positions already
 * reported. Failures are thrown under the stored module and method names.
 */
#include "koyo/filter/FilterCall.h"

#include <cstdarg>

#include "koyo/platform/Format.h"

namespace koyo {

void FilterCall::Block(int64_t done, int64_t total) {
  CheckCancel();
  Progress(done, total);
}

void FilterCall::Row(int64_t row, int64_t rows) {
  CheckCancel();
  Progress(row + 1, rows);
}

void FilterCall::CheckCancel() {
  // Without a cancel callback nothing is asked; the flag starts at 0, so a callback that leaves it
  // alone lets work continue.
  if (!run_.cancel) return;
  int32_t flag = 0;
  run_.cancel(&flag, run_.range.user);
  if (flag != 0) Fail(CPDFException::kUser, "canceled by user");
}

void FilterCall::Progress(int64_t part, int64_t whole) {
  // A whole of 0 or less is skipped, which keeps the division below from dividing by zero.
  if (!run_.progress || whole <= 0) return;
  // The span is taken in 64 bits so last minus first cannot overflow; with range 20 to 60, part 3
  // of 4 gives 20 + 40 * 3 / 4 = 50.
  int64_t span = int64_t{run_.range.last} - run_.range.first;
  auto position = static_cast<int32_t>(run_.range.first + span * part / whole);
  // The first report always goes out, even when its position equals the initial lastPosition_ of
  // 0.
  if (reported_ && position == lastPosition_) return;
  reported_ = true;
  lastPosition_ = position;
  run_.progress(position, run_.range.user);
}

void FilterCall::Fail(int32_t type, const char* factor) const { ThrowPDF(module_, method_, type, factor); }

void FilterCall::FailFormat(int32_t type, const char* fmt, ...) const {
  char buf[kFactorFormatSize];
  va_list ap;
  va_start(ap, fmt);
  platform::FormatBoundedV(buf, sizeof buf, fmt, ap);
  va_end(ap);
  ThrowPDF(module_, method_, type, buf);
}

void FilterCall::NoteDamage(const char* factor) {
  if (!damage_.IsEmpty()) return;
  damage_ = CPDFException(module_, method_, CPDFException::kInvalidFormat, factor);
}

}  // namespace koyo
