#pragma once
// The one way UTF-8 text of the program (the control table, converted stored text) becomes a
// Qt string.

#include <QString>
#include <string_view>

namespace veyla::window {

inline QString QStringFromUtf8(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace veyla::window
