#pragma once
// UTF-8, the text of the core and the front ends, and UTF-16, the text of the Windows API.
// Neither direction fails: what does not convert (invalid UTF-8, an unpaired surrogate)
// becomes U+FFFD.

#include <string>
#include <string_view>

namespace veyla::platform::windows {

std::wstring Utf16FromUtf8(std::string_view utf8);
std::string Utf8FromUtf16(std::wstring_view utf16);

}  // namespace veyla::platform::windows
