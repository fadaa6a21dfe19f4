#include "cli/translation.h"

#include <clocale>
#include <filesystem>
#include <optional>
#include <system_error>

#include "common/bytes.h"

#ifdef _WIN32
#include "platform/windows/ui_language.h"
#else
#include <libintl.h>
#endif

namespace veyla::cli {

#ifdef _WIN32
// po/zh_CN.po as msgfmt compiles it, built into the program (a source generated at build time).
extern const std::uint8_t kChineseCatalogue[];
extern const std::size_t kChineseCatalogueSize;
#endif

namespace {

#ifndef _WIN32
constexpr const char* kDomain = "veyla-cli";
#endif

// The first four bytes of a catalogue msgfmt wrote on a little-endian machine.
constexpr std::uint32_t kCatalogueMagic = 0x950412de;

std::uint32_t Word(std::span<const std::uint8_t> catalogue, std::size_t at) {
  return LoadLe32(catalogue.subspan(at).first<4>());
}

// The text a table entry of a catalogue names by its length and place (at `entry`); none when
// it lies outside the catalogue, or its terminating zero byte does.
std::optional<std::string_view> TextAt(std::span<const std::uint8_t> catalogue, std::size_t entry) {
  if (entry > catalogue.size() - 8) return std::nullopt;
  const std::size_t length = Word(catalogue, entry);
  const std::size_t at = Word(catalogue, entry + 4);
  if (at >= catalogue.size() || length >= catalogue.size() - at) return std::nullopt;
  return std::string_view(reinterpret_cast<const char*>(catalogue.data() + at), length);
}

#ifdef _WIN32
// The catalogue the user's language chooses: Chinese for Simplified Chinese (China,
// Singapore, or named by its script), none (English) for any other.
std::span<const std::uint8_t> chosen;

bool ReadsSimplifiedChinese(const std::string& language) {
  return language == "zh-CN" || language == "zh-SG" || language.starts_with("zh-Hans");
}
#endif

}  // namespace

const char* TranslationIn(std::span<const std::uint8_t> catalogue, std::string_view english) {
  // The empty text names the catalogue's header, no translation.
  if (english.empty() || catalogue.size() < 28 || Word(catalogue, 0) != kCatalogueMagic) {
    return nullptr;
  }
  const std::size_t count = Word(catalogue, 8);
  const std::size_t originals = Word(catalogue, 12);
  const std::size_t translations = Word(catalogue, 16);
  // msgfmt sorts the original texts byte for byte, as gettext's own binary search needs.
  std::size_t low = 0;
  std::size_t high = count;
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    const auto original = TextAt(catalogue, originals + 8 * middle);
    if (!original) return nullptr;
    const int order = original->compare(english);
    if (order == 0) {
      const auto translation = TextAt(catalogue, translations + 8 * middle);
      return translation && !translation->empty() ? translation->data() : nullptr;
    }
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return nullptr;
}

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
#else
  if (ReadsSimplifiedChinese(platform::windows::UserInterfaceLanguage())) {
    chosen = std::span(kChineseCatalogue, kChineseCatalogueSize);
  }
#endif
}

const char* Tr(const char* english) {
#ifndef _WIN32
  return ::dgettext(kDomain, english);
#else
  const char* translation = TranslationIn(chosen, english);
  return translation != nullptr ? translation : english;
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
