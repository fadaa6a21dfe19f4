#pragma once
// Walks over every code point and every GB18030 code, for the tests that check them all.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace veyla::text::testing {

// The UTF-8 form of a code point, written out here so the tests do not trust the converter's.
inline std::string Utf8Of(char32_t c) {
  const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
  if (c < 0x80) return {byte(c)};
  if (c < 0x800) return {byte(0xC0 | c >> 6), byte(0x80 | (c & 0x3F))};
  if (c < 0x10000) {
    return {byte(0xE0 | c >> 12), byte(0x80 | (c >> 6 & 0x3F)), byte(0x80 | (c & 0x3F))};
  }
  return {byte(0xF0 | c >> 18), byte(0x80 | (c >> 12 & 0x3F)), byte(0x80 | (c >> 6 & 0x3F)),
          byte(0x80 | (c & 0x3F))};
}

// Calls `visit` with every Unicode scalar value: U+0000..U+10FFFF without the surrogates.
template <class Visit>
void ForEachCodePoint(Visit visit) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c < 0xD800 || c > 0xDFFF) visit(c);
  }
}

// Calls `visit` with every one- and two-byte sequence and every four-byte sequence of the
// encoding's shape (first and third byte 81..FE, second and fourth 30..39), in order.
template <class Visit>
void ForEachCode(Visit visit) {
  char code[4];
  const auto put = [&](std::size_t at, unsigned b) { code[at] = static_cast<char>(b); };
  for (unsigned b1 = 0; b1 <= 0xFF; ++b1) {
    put(0, b1);
    visit(std::string_view(code, 1));
  }
  for (unsigned b1 = 0; b1 <= 0xFF; ++b1) {
    for (unsigned b2 = 0; b2 <= 0xFF; ++b2) {
      put(0, b1);
      put(1, b2);
      visit(std::string_view(code, 2));
    }
  }
  for (unsigned b1 = 0x81; b1 <= 0xFE; ++b1) {
    for (unsigned b2 = 0x30; b2 <= 0x39; ++b2) {
      for (unsigned b3 = 0x81; b3 <= 0xFE; ++b3) {
        for (unsigned b4 = 0x30; b4 <= 0x39; ++b4) {
          put(0, b1);
          put(1, b2);
          put(2, b3);
          put(3, b4);
          visit(std::string_view(code, 4));
        }
      }
    }
  }
}

// The cases that went wrong in a sweep over many: how many, and the first few to look at.
class Mismatches {
 public:
  void Add(const std::string& what) {
    if (++count_ <= 20) first_ += "\n  " + what;
  }
  ::testing::AssertionResult None() const {
    if (count_ == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << count_ << " mismatches, the first:" << first_;
  }

 private:
  std::size_t count_ = 0;
  std::string first_;
};

inline std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += kDigits[b >> 4];
    out += kDigits[b & 0xF];
  }
  return out;
}

inline std::string CodePointName(char32_t c) {
  const std::string bytes = {static_cast<char>(c >> 16), static_cast<char>(c >> 8),
                             static_cast<char>(c)};
  const std::string digits = Hex(bytes);
  return "U+" + (digits.starts_with("00") ? digits.substr(2) : digits);
}

}  // namespace veyla::text::testing
