#pragma once
// Texts between the Windows API (UTF-16) and the program: UTF-8 for the program's own words
// and file names, stored text (GB18030) for what the handlers read and write. No direction
// fails: what does not convert becomes U+FFFD.

#include <string>
#include <string_view>

#include "common/byte_string.h"

namespace veyla::win32 {

std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

// The stored text of what a control shows.
Text StoredFromWide(std::wstring_view wide);
// What a control shows for a stored text: the text up to its first zero byte.
std::wstring WideFromStored(const Text& stored);

}  // namespace veyla::win32
