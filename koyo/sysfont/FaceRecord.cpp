/*
 * Reads one face into a cacheable record, kept only when its file's state holds across the read,
 * and fills a TrueTypeInfo back from a stored record.
 */
#include "koyo/sysfont/FaceRecord.h"

#include "koyo/sysfont/FaceReader.h"

namespace koyo {

std::optional<FaceRecord> ReadFaceRecordFromFile(const std::string& file, int index, TrueTypeInfo& info,
                                                 bool* kept) {
  const WatchedPath before = WatchPath(file);
  *kept = ReadFaceRecord(file, index, info);
  // `*kept` and `info` stay set even when the record is dropped.
  if (!Settled(before) || !StillUnchanged(before)) return std::nullopt;
  FaceRecord record;
  record.source = before;
  record.kept = *kept;
  if (!record.kept) return record;
  record.metrics = info;
  return record;
}

void ApplyFaceRecord(const FaceRecord& record, const std::string& file, int index, TrueTypeInfo& info) {
  // Overwrites only the FaceMetrics base of `info`.
  static_cast<FaceMetrics&>(info) = record.metrics;
  info.SetWidthSource(file, index);
  info.SetKnownAdvances(record.advances);
}

}  // namespace koyo
