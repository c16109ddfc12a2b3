// FreeType and fontconfig are loaded the first time a font file is read or
// the installed fonts are listed, not at start-up: a run that finds all it
// needs in the font list cache never loads them (nor what they load: expat,
// libpng, brotli). FreeTypeLibrary.cpp and FontconfigLibrary.cpp define the
// functions the font code calls, each forwarding to the library's own.
#pragma once
#include <string>
#include <vector>

namespace koyo {

// Whether the library can be had, loading it if need be. A call into one that
// cannot be loaded fails the operation under way (a library error), so the
// callers that can do without it ask first.
bool FreeTypeAvailable();
bool FontconfigAvailable();

// The files that fontconfig and FreeType were loaded from, of those loaded in
// this process: what a listing of the fonts depends on besides fontconfig's
// configuration (another version of either may list or read faces
// differently).
std::vector<std::string> LoadedFontLibraryFiles();

// Makes sure the loader state of FreeType exists before an object whose
// destructor releases FreeType objects (so that it is destroyed after it).
void KeepFreeTypeLibraryAlive();

}  // namespace koyo
