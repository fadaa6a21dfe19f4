#pragma once
// The language the user reads Windows in. (POSIX systems have no such setting of their own:
// the environment names the language of messages, and gettext reads it there.)

#include <string>

namespace veyla::platform::windows {

// The user's UI language as a locale name, such as "zh-CN" or "en-US"; empty when Windows
// cannot name it.
std::string UserInterfaceLanguage();

}  // namespace veyla::platform::windows
