#pragma once
// veyla-cli in the user's language: its messages and help come from a gettext catalogue
// (po/zh_CN.po) chosen by LANGUAGE, LC_ALL, LC_MESSAGES and LANG. English is the default and
// what the sources hold; the words check writes for scripts are never translated.

#include <initializer_list>
#include <string>
#include <string_view>

namespace veyla::cli {

// Reads the user's language from the environment and finds the catalogue: share/locale beside
// the folder that holds the program. Called once, first.
void ChooseLanguage();

// `english` in the user's language, or itself where the catalogue has no translation.
// xgettext finds the texts by this name.
const char* Tr(const char* english);

// Marks a text for the catalogue where it is kept for later (a table); Tr translates it
// where it is used.
constexpr const char* ToTranslate(const char* english) {
  return english;
}

// `pattern` with each "{}" in turn replaced by the next of `values`.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> values);

}  // namespace veyla::cli
