#pragma once
// File names as the front ends hold them, UTF-8 text, and as the system takes them. On POSIX
// systems a name is bytes and passes unchanged; on Windows it is UTF-16 and is converted, so
// that a name in any language opens the file it names whatever the system code page.
//
// A std::filesystem::path made straight from a std::string takes the string in the system's
// narrow encoding, which on Windows is not UTF-8: every name that comes from text goes
// through PathFromUtf8.

#include <filesystem>
#include <string>
#include <string_view>

namespace veyla::platform {

// The file named by a UTF-8 text. Never fails: on Windows what is no UTF-8 becomes U+FFFD.
std::filesystem::path PathFromUtf8(std::string_view utf8);

// A path as UTF-8 text, for messages and for the front ends' text boxes.
std::string Utf8FromPath(const std::filesystem::path& path);

}  // namespace veyla::platform
