// The GB18030-2022 code tables. Their data is committed, written once from an iconv that
// carries that edition (tools/make_gb18030_tables.cpp tells how, and checks a host's iconv
// against it), so every build, with an iconv or without, stores the same bytes for the same
// text. Only what decodes is committed; the encoding is its inverse, made at first use.

#include "text/gb18030_tables.h"

#include <algorithm>
#include <array>
#include <vector>

#include "common/bytes.h"
#include "text/gb18030.h"
#include "text/utf8.h"

namespace veyla::text::gb18030 {

#include "text/gb18030_2022_tables.inc"

namespace {

std::vector<std::uint32_t> InvertTables() {
  std::vector<std::uint32_t> code(0x10000);
  for (std::uint32_t lead = 0x81; lead <= 0xFE; ++lead) {
    for (std::uint32_t trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const char32_t c = kCharacterOfTwoByte[TwoByteCell(static_cast<std::uint8_t>(lead),
                                                         static_cast<std::uint8_t>(trail))];
      if (c != 0 && c < 0x10000) code[c] = lead << 8 | trail;
    }
  }
  for (const FourByteRun& run : kBmpFourByteRuns) {
    for (std::uint32_t i = 0; i < run.count; ++i) {
      std::array<std::uint8_t, 4> bytes{};
      PutFourByte(run.first + i, bytes.data());
      code[run.character + i] = LoadBe32(bytes);
    }
  }
  return code;
}

std::vector<std::uint32_t> SpreadTwoByteCodes() {
  std::vector<std::uint32_t> utf8(0x10000);
  for (std::uint32_t lead = 0x81; lead <= 0xFE; ++lead) {
    for (std::uint32_t trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const char32_t c = kCharacterOfTwoByte[TwoByteCell(static_cast<std::uint8_t>(lead),
                                                         static_cast<std::uint8_t>(trail))];
      if (c == 0 || c >= 0x10000) continue;
      std::array<std::uint8_t, 4> bytes{};
      bytes[3] = static_cast<std::uint8_t>(utf8::EncodeOne(c, bytes.data()));
      utf8[lead << 8 | trail] = LoadLe32(bytes);
    }
  }
  return utf8;
}

}  // namespace

const std::uint32_t* Utf8OfTwoByteCodes() {
  static const std::vector<std::uint32_t> kUtf8 = SpreadTwoByteCodes();
  return kUtf8.data();
}

char16_t CharacterOfBmpFourByte(std::uint32_t number) {
  const auto after =
      std::upper_bound(kBmpFourByteRuns.begin(), kBmpFourByteRuns.end(), number,
                       [](std::uint32_t value, const FourByteRun& run) { return value < run.first; });
  if (after == kBmpFourByteRuns.begin()) return 0;
  const FourByteRun& run = *(after - 1);
  return number - run.first < run.count
             ? static_cast<char16_t>(run.character + (number - run.first))
             : char16_t{0};
}

const std::uint32_t* CodesOfCharacters() {
  static const std::vector<std::uint32_t> kCodeOfCharacter = InvertTables();
  return kCodeOfCharacter.data();
}

std::uint32_t CodeOfCharacter(char16_t c) {
  return CodesOfCharacters()[c];
}

}  // namespace veyla::text::gb18030
