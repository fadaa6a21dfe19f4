#include "cli/translation.h"

#include <clocale>
#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <libintl.h>
#endif

namespace veyla::cli {

namespace {

constexpr const char* kDomain = "veyla-cli";

}  // namespace

void ChooseLanguage() {
#ifndef _WIN32
  // The messages' language, and the character set the system's own messages (strerror) are
  // written in; numbers and sorting stay as they are.
  std::setlocale(LC_MESSAGES, "");
  std::setlocale(LC_CTYPE, "");
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path locale = program.parent_path().parent_path() / "share" / "locale";
    ::bindtextdomain(kDomain, locale.c_str());
  }
  // Whatever the terminal's character set, the output is UTF-8, as every other text is.
  ::bind_textdomain_codeset(kDomain, "UTF-8");
#endif
}

const char* Tr(const char* english) {
#ifndef _WIN32
  return ::dgettext(kDomain, english);
#else
  return english;
#endif
}

std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string filled;
  const auto* value = values.begin();
  std::size_t from = 0;
  for (std::size_t at; (at = pattern.find("{}", from)) != std::string_view::npos; from = at + 2) {
    filled += pattern.substr(from, at - from);
    if (value != values.end()) filled += *value++;
  }
  filled += pattern.substr(from);
  return filled;
}

}  // namespace veyla::cli
