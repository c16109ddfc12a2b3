// Reading one face of an installed font file with FreeType: the record fields of
// the catalogue and the advance widths of a range of single-byte codes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "koyo/sysfont/FaceCoverage.h"
#include "koyo/sysfont/TrueTypeInfo.h"
#include "koyo/sysfont/WatchedPath.h"

namespace koyo {

// `value` font units at `unitsPerEm` units per em, in thousandths of an em, rounded
// to the nearest integer (halves away from zero).
int32_t ScaleToThousandths(int64_t value, int64_t unitsPerEm);

// Fills every field of `record` except the widths from face `index` of `file`.
// Returns false, leaving `record` unspecified, when the face is not kept: the file
// cannot be read, the face is not an sfnt (TrueType or OpenType) face, it has no
// Unicode character map, or its OS/2 code page bits name none of Shift-JIS, ANSI
// and Mac Roman. Of several such bits Shift-JIS counts first, then ANSI, then Mac.
bool ReadFaceRecord(const std::string& file, int index, TrueTypeInfo& record);

// The advance widths (thousandths of an em) of the codes first..last of the
// character set's code page, one per code, zero for a code the face does not map.
// Empty when the face cannot be read.
std::vector<int32_t> ReadFaceAdvances(const std::string& file, int index, uint8_t charSet,
                                      uint8_t first, uint8_t last);

// Faces are kept open between calls (a few, the most recently read) and used
// again while their file is unchanged; ReleaseOpenFaces closes them all.
void ReleaseOpenFaces();

// How many times this process has opened a face from its font file (kept
// faces used again do not count): for tests and diagnostics.
size_t FaceFilesOpened();

// Which of the characters (Unicode) face `index` of `file` has no glyph for,
// in the order given, and the face's family name. False when the face cannot
// be read or has no Unicode character map. Answered from the coverage known
// for the face (KnowFaceCoverage) while its file is unchanged, without
// opening it.
bool ReadFaceCoverage(const std::string& file, int index, const std::vector<uint32_t>& characters,
                      std::vector<uint32_t>& missing, std::string& familyName);

// Coverage of face `index` of `file` known from before (a kept record), valid
// while the file is in state `source`.
void KnowFaceCoverage(const std::string& file, int index, const WatchedPath& source, const FaceCoverage& coverage);

// Told of the whole coverage of each face ReadFaceCoverage reads from its file
// (a file that had settled, see Settled), with the state of the file when read.
using FaceCoverageWatcher =
    std::function<void(const std::string& file, int index, const WatchedPath& source, const FaceCoverage& coverage)>;
// Adds a watcher (called under a lock: it must not read coverage itself);
// returns what StopWatchingFaceCoverage takes to remove it.
size_t WatchFaceCoverage(FaceCoverageWatcher watcher);
void StopWatchingFaceCoverage(size_t id);

}  // namespace koyo
