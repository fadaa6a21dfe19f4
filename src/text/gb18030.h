#pragma once
// One GB18030 character at a time, through the generated code tables (gb18030_tables.h).

#include <array>
#include <cstddef>
#include <cstdint>

namespace veyla::text::gb18030 {

enum class Read : std::uint8_t {
  Character,  // `codePoint` was read from `length` bytes
  Invalid,    // the first byte starts no character of the encoding
  CutShort,   // the bytes end inside a character that could still be whole
};

struct Decoded {
  Read result;
  std::uint8_t length;  // bytes taken by the character; 0 unless it is one
  char32_t codePoint;
};

// The character that the `size` (at least 1) bytes at `bytes` begin with.
Decoded DecodeOne(const std::uint8_t* bytes, std::size_t size);

// The bytes that store `codePoint`: `length` of `bytes`, 0 when the encoding holds no code that
// reads back as `codePoint` (surrogates and code points above U+10FFFF included).
struct Encoded {
  std::array<std::uint8_t, 4> bytes;
  std::uint8_t length;
};
Encoded EncodeOne(char32_t codePoint);

}  // namespace veyla::text::gb18030
