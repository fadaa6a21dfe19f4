#include "app/win32/wide_text.h"

#include <windows.h>

#include <algorithm>
#include <limits>

#include "text/encoding.h"

namespace veyla::win32 {
namespace {

// The API counts in int; a text longer than that is cut there (no control holds one).
int ApiLength(std::size_t length) {
  return static_cast<int>(std::min<std::size_t>(length, std::numeric_limits<int>::max()));
}

}  // namespace

// Without MB_ERR_INVALID_CHARS and WC_ERR_INVALID_CHARS both calls put U+FFFD where the input
// is ill-formed instead of failing.

std::wstring WideFromUtf8(std::string_view utf8) {
  const int length = ApiLength(utf8.size());
  if (length == 0) {
    return {};
  }
  const int needed = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), needed);
  return wide;
}

std::string Utf8FromWide(std::wstring_view wide) {
  const int length = ApiLength(wide.size());
  if (length == 0) {
    return {};
  }
  const int needed =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), needed, nullptr, nullptr);
  return utf8;
}

Text StoredFromWide(std::wstring_view wide) {
  return text::Gb18030FromUtf8(Utf8FromWide(wide));
}

std::wstring WideFromStored(const Text& stored) {
  return WideFromUtf8(text::Utf8FromGb18030(TextUpToZero(stored)));
}

}  // namespace veyla::win32
