// How the reports word what the pages' text asks of a replaced font, and
// what embedding did for it.
#pragma once
#include <cstdint>
#include <string>

#include "front/RepairObserver.h"

namespace kanafix::cli {

// One Unicode character in UTF-8.
std::string Utf8(uint32_t c);
// "unused: no text on its pages", "120 characters; all in IPAMincho",
// "120 characters; 3 characters not in IPAMincho: ① ② ㈱" (at most 20 listed),
// "120 characters; glyphs not checked"; with ", content of N pages not read"
// when some could not be read.
std::string CoverageText(const TextCoverage& coverage);
// "embedded: 84 glyphs of IPAMincho (31 KB)" or "not embedded: <reason>".
std::string EmbeddingText(const Embedding& embedding);

}  // namespace kanafix::cli
