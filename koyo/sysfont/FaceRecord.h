// What the catalogue reads from one face's own file, kept with the listing of
// the installed faces (FontListCache) so that a later run need not open the
// file: the state of the file it was read from, whether the face is kept, the
// fields of its metrics record and, once asked for, the widths of its
// single-byte codes and the characters it maps. A record whose file is no longer in the state recorded
// is read again.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "koyo/sysfont/FaceCoverage.h"
#include "koyo/sysfont/TrueTypeInfo.h"
#include "koyo/sysfont/WatchedPath.h"

namespace koyo {

struct FaceRecord {
  WatchedPath source;  // the font file when it was read
  bool kept = false;   // false: the face is not one the catalogue keeps; no fields follow
  FaceMetrics metrics;
  // The advance of each code tmFirstChar..tmLastChar; empty until read.
  std::vector<int32_t> advances;
  // The characters the face maps; nothing until asked for.
  std::optional<FaceCoverage> coverage;

  bool operator==(const FaceRecord&) const = default;
};

// The record of face `index` of `file` read from the file itself, and the
// metrics record it gives (set when kept). Nothing when the file cannot be
// stat'ed, or changed while it was read or too recently for its state to tell
// a later change apart: such a face is read again next time, and `info` is
// still filled (or not) as the file says.
std::optional<FaceRecord> ReadFaceRecordFromFile(const std::string& file, int index, TrueTypeInfo& info,
                                                 bool* kept);

// Fills `info` from a kept record (its width source is `file`, `index`; the
// advances, when the record has them, are served without opening the file).
void ApplyFaceRecord(const FaceRecord& record, const std::string& file, int index, TrueTypeInfo& info);

}  // namespace koyo
