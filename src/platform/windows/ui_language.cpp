/*
 * Reads the user's Windows UI language ID, pairs it with the default sort order, and gives its
 * locale name as UTF-8, or empty when LCIDToLocaleName fails.
 */
#include "platform/windows/ui_language.h"

#include <windows.h>

#include "platform/windows/wide_text.h"

namespace veyla::platform::windows {

std::string UserInterfaceLanguage() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  const LCID language = MAKELCID(::GetUserDefaultUILanguage(), SORT_DEFAULT);
  if (::LCIDToLocaleName(language, name, LOCALE_NAME_MAX_LENGTH, 0) == 0) return {};
  return Utf8FromUtf16(name);
}

}  // namespace veyla::platform::windows
