// Selection of the process's Japanese locale (multi-byte host text is Shift-JIS
// where the system offers it).
#pragma once

namespace koyo::platform {

// Sets the categories the library's text depends on (character types and
// multi-byte text, system messages, number formatting) to the first of
// ja_JP.SJIS, ja_JP.UTF-8, C.UTF-8 that the system accepts for all three; the
// other categories stay as they are (loading each costs a file). False when
// none can be set (the locale is unchanged).
bool SelectJapaneseLocale();

}  // namespace koyo::platform
