#pragma once
// One UTF-8 character at a time, as the Unicode standard defines well-formed UTF-8: no
// overlong forms, no surrogates, nothing above U+10FFFF.

#include <array>
#include <cstddef>
#include <cstdint>

namespace veyla::text::utf8 {

struct Decoded {
  bool valid;
  // A valid character's length; otherwise the length of the longest start of a well-formed
  // character found (at least 1), the part that one replacement character stands for.
  std::uint8_t length;
  char32_t codePoint;  // when valid
};

// The character that the `size` (at least 1) bytes at `bytes` begin with.
Decoded DecodeOne(const std::uint8_t* bytes, std::size_t size);

struct Encoded {
  std::array<std::uint8_t, 4> bytes;
  std::uint8_t length;
};
// The UTF-8 form of a code point that is no surrogate and at most U+10FFFF.
Encoded EncodeOne(char32_t codePoint);

}  // namespace veyla::text::utf8
