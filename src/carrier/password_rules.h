#pragma once
// Which password text a hide and a read use: shared by the window and the command-line tool.

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/byte_string.h"

namespace veyla::carrier {

// The built-in password used when none is typed; such blocks carry password flag 0.
inline constexpr std::string_view kDefaultPassword = "kvb";

struct HidePassword {
  Text password;
  std::int32_t flag = 0;
};

// The typed password with flag 1, or the default password with flag 0 when nothing is typed.
inline HidePassword ChooseHidePassword(const Text& typed) {
  if (typed.empty()) return {Text(kDefaultPassword), 0};
  return {typed, 1};
}

// Flag 0: the default password, whatever was typed. Flag 1 with nothing typed: nullopt (a
// password is needed). Any other flag: the typed text, the empty text included.
inline std::optional<Text> ChooseReadPassword(std::int32_t passwordFlag, const Text& typed) {
  if (passwordFlag == 0) return Text(kDefaultPassword);
  if (passwordFlag == 1 && typed.empty()) return std::nullopt;
  return typed;
}

}  // namespace veyla::carrier
