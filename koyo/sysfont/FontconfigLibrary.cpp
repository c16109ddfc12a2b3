// fontconfig, loaded the first time the installed fonts are listed (a run
// whose listing comes from the font list cache never loads it): the functions
// FontEnumeration calls, each forwarding to the library's own.
#include <fontconfig/fontconfig.h>

#include "koyo/object/LazyCall.h"
#include "koyo/sysfont/FontLibraries.h"

namespace {

// Defines the accessor Fontconfig() for the library named by KOYO_FONTCONFIG_SONAME; each
// forwarder below reaches fontconfig only through it.
KOYO_LAZY_LIBRARY(Fontconfig, KOYO_FONTCONFIG_SONAME)

}  // namespace

namespace koyo {

// Judged by one symbol only: true when Find resolves FcInitLoadConfigAndFonts, whether or not the
// other functions forwarded below are present.
bool FontconfigAvailable() { return Fontconfig().Find("FcInitLoadConfigAndFonts") != nullptr; }

}  // namespace koyo

extern "C" {

// The configuration returned belongs to the caller and is given back through FcConfigDestroy
// below.
FcConfig* FcInitLoadConfigAndFonts(void) { KOYO_LAZY_CALL(Fontconfig(), FcInitLoadConfigAndFonts); }
void FcConfigDestroy(FcConfig* config) { KOYO_LAZY_RELEASE(Fontconfig(), FcConfigDestroy, config); }
FcStrList* FcConfigGetConfigFiles(FcConfig* config) { KOYO_LAZY_CALL(Fontconfig(), FcConfigGetConfigFiles, config); }
FcStrList* FcConfigGetConfigDirs(FcConfig* config) { KOYO_LAZY_CALL(Fontconfig(), FcConfigGetConfigDirs, config); }
FcStrList* FcConfigGetFontDirs(FcConfig* config) { KOYO_LAZY_CALL(Fontconfig(), FcConfigGetFontDirs, config); }
// Yields the list's strings one by one and null after the last; the strings belong to the list and
// last only until FcStrListDone.
FcChar8* FcStrListNext(FcStrList* list) { KOYO_LAZY_CALL(Fontconfig(), FcStrListNext, list); }
void FcStrListDone(FcStrList* list) { KOYO_LAZY_RELEASE(Fontconfig(), FcStrListDone, list); }

FcPattern* FcPatternCreate(void) { KOYO_LAZY_CALL(Fontconfig(), FcPatternCreate); }
void FcPatternDestroy(FcPattern* pattern) { KOYO_LAZY_RELEASE(Fontconfig(), FcPatternDestroy, pattern); }
FcObjectSet* FcObjectSetCreate(void) { KOYO_LAZY_CALL(Fontconfig(), FcObjectSetCreate); }
FcBool FcObjectSetAdd(FcObjectSet* set, const char* object) {
  KOYO_LAZY_CALL(Fontconfig(), FcObjectSetAdd, set, object);
}
void FcObjectSetDestroy(FcObjectSet* set) { KOYO_LAZY_RELEASE(Fontconfig(), FcObjectSetDestroy, set); }
// The returned set holds one pattern per face matching `pattern`, carrying only the properties
// named in `objects`; it is freed with FcFontSetDestroy.
FcFontSet* FcFontList(FcConfig* config, FcPattern* pattern, FcObjectSet* objects) {
  KOYO_LAZY_CALL(Fontconfig(), FcFontList, config, pattern, objects);
}
void FcFontSetDestroy(FcFontSet* set) { KOYO_LAZY_RELEASE(Fontconfig(), FcFontSetDestroy, set); }

// Each getter reads value `n` of the property and returns FcResultMatch on success; a string,
// language set or character set handed back stays owned by the pattern.
FcResult FcPatternGetString(const FcPattern* p, const char* object, int n, FcChar8** s) {
  KOYO_LAZY_CALL(Fontconfig(), FcPatternGetString, p, object, n, s);
}
FcResult FcPatternGetInteger(const FcPattern* p, const char* object, int n, int* i) {
  KOYO_LAZY_CALL(Fontconfig(), FcPatternGetInteger, p, object, n, i);
}
FcResult FcPatternGetBool(const FcPattern* p, const char* object, int n, FcBool* b) {
  KOYO_LAZY_CALL(Fontconfig(), FcPatternGetBool, p, object, n, b);
}
FcResult FcPatternGetLangSet(const FcPattern* p, const char* object, int n, FcLangSet** ls) {
  KOYO_LAZY_CALL(Fontconfig(), FcPatternGetLangSet, p, object, n, ls);
}
FcResult FcPatternGetCharSet(const FcPattern* p, const char* object, int n, FcCharSet** c) {
  KOYO_LAZY_CALL(Fontconfig(), FcPatternGetCharSet, p, object, n, c);
}
FcLangResult FcLangSetHasLang(const FcLangSet* ls, const FcChar8* lang) {
  KOYO_LAZY_CALL(Fontconfig(), FcLangSetHasLang, ls, lang);
}
FcBool FcCharSetHasChar(const FcCharSet* fcs, FcChar32 ucs4) {
  KOYO_LAZY_CALL(Fontconfig(), FcCharSetHasChar, fcs, ucs4);
}

}  // extern "C"
