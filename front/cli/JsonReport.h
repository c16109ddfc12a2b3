// The machine-readable report of one file: one JSON object on one line (JSON
// Lines), plain ASCII, with the fields
//   file, output, renamedFrom (string or null), status ("ok" or "failed"),
//   message, dryRun, pages (null while unknown),
//   replaced: [{page, place, resource, object, generation, subtype, baseFont, encoding,
//               standIn (the installed font whose metrics were taken, or null)}],
//   skipped:  [{page, place, resource, object, generation, subtype, baseFont, reason, reasonText}]
// where page is null for a place of the document as a whole (the form's default
// resources), place names it ("page 3", "page 3, form /Fm1", "AcroForm default
// resources"), and object and generation are null for a direct font dictionary. Names and
// paths are shown as DisplayText describes.
#pragma once
#include <string>

#include "front/cli/FileReport.h"

namespace kanafix::cli {

// The object followed by '\n'.
std::string FormatJsonReport(const FileReport& report);

}  // namespace kanafix::cli
