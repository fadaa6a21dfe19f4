// Every character and every code, through the tables this build carries: what is stored reads
// back unchanged, and what reads can be stored again. Runs on every platform, so a build for
// another system is checked with the tables compiled into it.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "code_space.h"
#include "text/encoding.h"

namespace veyla::text {
namespace {

using testing::CodePointName;
using testing::ForEachCode;
using testing::ForEachCodePoint;
using testing::Hex;
using testing::Mismatches;
using testing::Utf8Of;

bool InPrivateUseArea(char32_t c) {
  return c >= 0xE000 && c <= 0xF8FF;
}

TEST(Gb18030RoundTrip, EveryStoredCharacterReadsBackAndOnlyPrivateUseOnesAreRefused) {
  Mismatches mismatches;
  ForEachCodePoint([&](char32_t c) {
    const std::string utf8 = Utf8Of(c);
    const Result<Text> stored = EncodeGb18030(utf8);
    if (!stored.ok()) {
      if (stored.error().kind != ErrorKind::Unrepresentable || !InPrivateUseArea(c)) {
        mismatches.Add(CodePointName(c) + " refused: " + stored.error().Describe());
      }
      return;
    }
    const Result<std::string> back = DecodeGb18030(stored.value());
    if (!back.ok() || back.value() != utf8) {
      mismatches.Add(CodePointName(c) + " stored as " + Hex(stored.value()) + " reads as " +
                     (back.ok() ? Hex(back.value()) : back.error().Describe()));
    }
  });
  EXPECT_TRUE(mismatches.None());
}

TEST(Gb18030RoundTrip, EveryCharacterThatReadsCanBeStoredAgain) {
  Mismatches mismatches;
  std::size_t characters = 0;
  ForEachCode([&](std::string_view code) {
    const Result<std::string> read = DecodeGb18030(code);
    if (!read.ok()) {
      if (read.error().kind != ErrorKind::InvalidText) {
        mismatches.Add(Hex(code) + " refused as " + read.error().Describe());
      }
      return;
    }
    ++characters;
    const Result<Text> stored = EncodeGb18030(read.value());
    const Result<std::string> again =
        stored.ok() ? DecodeGb18030(stored.value()) : Result<std::string>(stored.error());
    if (!again.ok() || again.value() != read.value()) {
      mismatches.Add(Hex(code) + " reads as " + Hex(read.value()) + " but does not store again");
    }
  });
  EXPECT_TRUE(mismatches.None());
  // Not a sweep that refused everything: ASCII alone and in pairs, and more than the 1,048,576
  // supplementary characters and the BMP's four-byte ones.
  EXPECT_GT(characters, 128u + 128u * 128u + 1'100'000u);
}

// Runs of characters are converted a faster way than one alone: every character in one text,
// and every code in one text, convert to what each gives alone, put together.
TEST(Gb18030RoundTrip, AllCharactersInOneTextConvertAsEachAlone) {
  std::string utf8;
  Text storedAlone;
  ForEachCodePoint([&](char32_t c) {
    utf8 += Utf8Of(c);
    storedAlone += Gb18030FromUtf8(Utf8Of(c));
  });
  EXPECT_TRUE(Gb18030FromUtf8(utf8) == storedAlone);
  Text codes;
  std::string readAlone;
  ForEachCode([&](std::string_view code) {
    const Result<std::string> read = DecodeGb18030(code);
    if (!read.ok()) return;  // a byte that starts no character would take its neighbours'
    codes += code;
    readAlone += read.value();
  });
  EXPECT_TRUE(Utf8FromGb18030(codes) == readAlone);
  EXPECT_GT(codes.size(), 4'000'000u);
}

}  // namespace
}  // namespace veyla::text
