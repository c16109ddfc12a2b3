#include "koyo/platform/Locale.h"

#include <clocale>
#include <iterator>
#include <string>

namespace koyo::platform {

namespace {

constexpr int kCategories[] = {LC_CTYPE, LC_MESSAGES, LC_NUMERIC};

bool SetAll(const char* name) {
  for (int category : kCategories) {
    if (!std::setlocale(category, name)) return false;
  }
  return true;
}

}  // namespace

bool SelectJapaneseLocale() {
  static const char* const kNames[] = {"ja_JP.SJIS", "ja_JP.UTF-8", "C.UTF-8"};
  // A name may set some categories and fail on a later one: what was there
  // before is put back when no name sets them all.
  std::string before[std::size(kCategories)];
  for (size_t i = 0; i < std::size(kCategories); ++i) {
    const char* current = std::setlocale(kCategories[i], nullptr);
    before[i] = current ? current : "C";
  }
  for (const char* name : kNames) {
    if (SetAll(name)) return true;
  }
  for (size_t i = 0; i < std::size(kCategories); ++i) (void)std::setlocale(kCategories[i], before[i].c_str());
  return false;
}

}  // namespace koyo::platform
