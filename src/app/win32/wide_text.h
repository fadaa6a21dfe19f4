#pragma once
// Texts between the Windows API (UTF-16) and the program (UTF-8). What does not convert
// becomes U+FFFD, except where the text typed into a box must be given unchanged or not at
// all.

#include <string>
#include <string_view>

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

// What a box shows, or ErrorKind::InvalidText for an unpaired surrogate, which UTF-8 cannot
// carry: it would become U+FFFD, and be hidden or used as a password as that.
Result<std::string> CheckedUtf8FromWide(std::wstring_view wide);

}  // namespace veyla::win32
