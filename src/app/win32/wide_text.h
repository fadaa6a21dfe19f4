#pragma once
// Texts between the Windows API (UTF-16) and the program: UTF-8 for the program's own words
// and file names, stored text (GB18030) for what the handlers read and write. No direction
// fails: what does not convert becomes U+FFFD.

#include <string>
#include <string_view>

#include "common/byte_string.h"
#include "common/error.h"
#include "platform/windows/wide_text.h"

namespace veyla::win32 {

// UTF-8 and UTF-16: the platform layer's conversion, under the window's names.
inline std::wstring WideFromUtf8(std::string_view utf8) {
  return platform::windows::Utf16FromUtf8(utf8);
}
inline std::string Utf8FromWide(std::wstring_view wide) {
  return platform::windows::Utf8FromUtf16(wide);
}

// The stored text of what a control shows, or the error when the text cannot be stored
// unchanged: ErrorKind::InvalidText for an unpaired surrogate, ErrorKind::Unrepresentable for a
// character GB18030 cannot carry.
Result<Text> CheckedStoredFromWide(std::wstring_view wide);
// What a control shows for a stored text: the text up to its first zero byte.
std::wstring WideFromStored(const Text& stored);

}  // namespace veyla::win32
