/*
 * Converts between UTF-8 text and Windows paths, which hold UTF-16, going through the wide-text
 * helpers both ways.
 */
#include "platform/file_name.h"

#include "platform/windows/wide_text.h"

namespace veyla::platform {

std::filesystem::path PathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(windows::Utf16FromUtf8(utf8));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  return windows::Utf8FromUtf16(path.native());
}

}  // namespace veyla::platform
