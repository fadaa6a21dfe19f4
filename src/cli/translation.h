#pragma once
// veyla-cli in the user's language: its messages and help come from a gettext catalogue
// (po/zh_CN.po) chosen by LANGUAGE, LC_ALL, LC_MESSAGES and LANG. English is the default and
// what the sources hold; the words check writes for scripts are never translated.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace veyla::cli {

// Finds the user's language and its catalogue. Called once, first. On POSIX systems gettext
// reads the language from the environment and the catalogue from share/locale beside the
// folder that holds the program; on Windows the user's UI language chooses the catalogue
// built into the program, read by TranslationIn.
void ChooseLanguage();

// `english` in the user's language, or itself where the catalogue has no translation.
// xgettext finds the texts by this name.
const char* Tr(const char* english);

// The translation of `english` in `catalogue`, a catalogue as msgfmt writes it (a .mo file),
// or null when it has none, or when the bytes are no such catalogue.
const char* TranslationIn(std::span<const std::uint8_t> catalogue, std::string_view english);

// Marks a text for the catalogue where it is kept for later (a table); Tr translates it
// where it is used.
constexpr const char* ToTranslate(const char* english) {
  return english;
}

// `pattern` with each "{}" in turn replaced by the next of `values`.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> values);

}  // namespace veyla::cli
