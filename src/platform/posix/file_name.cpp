/*
 * Converts between UTF-8 text and paths by copying the bytes unchanged, with no encoding check.
 */
#include "platform/file_name.h"

namespace veyla::platform {

std::filesystem::path PathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(std::string(utf8));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  return path.native();
}

}  // namespace veyla::platform
