#include "app/commands/stored_text.h"

#include "text/encoding.h"

namespace veyla::app {

Text StoredText(std::string_view utf8) { return text::Gb18030FromUtf8(utf8); }

std::filesystem::path PathFromText(const Text& name) {
  // As char8_t the name is UTF-8 on every system; plain char would mean the ANSI code page on
  // Windows.
  const std::string utf8 = text::Utf8FromGb18030(name);
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace veyla::app
