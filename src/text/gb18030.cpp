/*
 * Converts single characters between code points and GB18030 sequences of one, two or four bytes.
 * Two-byte codes go through direct tables; a four-byte sequence is one linear number, its last
 * three bytes digits of ranges 10, 126 and 10 under the lead byte. BMP characters reach that
 * number through sorted runs, supplementary ones linearly from kSupplementaryBase unless listed
 * with a two-byte code.
 */
#include "text/gb18030.h"

#include <algorithm>
#include <optional>

#include "text/gb18030_tables.h"

namespace veyla::text::gb18030 {

namespace {

constexpr char32_t kSupplementaryFirst = 0x10000;

constexpr bool InRange(std::uint8_t b, std::uint8_t low, std::uint8_t high) {
  return b >= low && b <= high;
}

// From kSupplementaryBase, numbers map linearly from U+10000 up to kLastCodePoint. Below it, only
// the run just before upper_bound's result can hold the number; a number past that run's length
// falls in a gap.
std::optional<char32_t> CharacterOfFourByte(std::uint32_t number) {
  if (number >= kSupplementaryBase) {
    const char32_t c = kSupplementaryFirst + (number - kSupplementaryBase);
    if (c > kLastCodePoint) return {};
    return c;
  }
  const auto runs = kBmpFourByteDecodeRuns;
  const auto after = std::upper_bound(
      runs.begin(), runs.end(), number,
      [](std::uint32_t n, const FourByteRun& run) { return n < run.firstNumber; });
  if (after == runs.begin()) return {};
  const FourByteRun& run = *(after - 1);
  if (number - run.firstNumber >= run.length) return {};
  return run.firstCodePoint + (number - run.firstNumber);
}

Encoded TwoByte(std::uint16_t code) {
  return {{static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code)}, 2};
}

// The inverse of DecodeOne's number, peeling digits from the last byte: 0 gives 81 30 81 30, and
// 10 gives 81 30 82 30.
Encoded FourByte(std::uint32_t number) {
  const auto b4 = static_cast<std::uint8_t>(0x30 + number % 10);
  number /= 10;
  const auto b3 = static_cast<std::uint8_t>(0x81 + number % 126);
  number /= 126;
  const auto b2 = static_cast<std::uint8_t>(0x30 + number % 10);
  number /= 10;
  return {{static_cast<std::uint8_t>(0x81 + number), b2, b3, b4}, 4};
}

std::optional<std::uint32_t> BmpFourByteNumber(char32_t c) {
  const auto runs = kBmpFourByteEncodeRuns;
  const auto after = std::upper_bound(
      runs.begin(), runs.end(), c,
      [](char32_t codePoint, const FourByteRun& run) { return codePoint < run.firstCodePoint; });
  if (after == runs.begin()) return {};
  const FourByteRun& run = *(after - 1);
  if (c - run.firstCodePoint >= run.length) return {};
  return run.firstNumber + (c - run.firstCodePoint);
}

std::optional<std::uint16_t> SupplementaryTwoByteCode(char32_t c) {
  const auto codes = kSupplementaryTwoByteCodes;
  const auto found = std::lower_bound(
      codes.begin(), codes.end(), c,
      [](const SupplementaryTwoByte& s, char32_t codePoint) { return s.codePoint < codePoint; });
  if (found == codes.end() || found->codePoint != c) return {};
  return found->code;
}

}  // namespace

// Needs one byte or more. CutShort comes only while the bytes present so far are valid; both
// failures carry length 0.
Decoded DecodeOne(const std::uint8_t* bytes, std::size_t size) {
  constexpr Decoded kInvalid{Read::Invalid, 0, 0};
  constexpr Decoded kCutShort{Read::CutShort, 0, 0};
  const std::uint8_t lead = bytes[0];
  if (lead < 0x80) return {Read::Character, 1, lead};
  if (!InRange(lead, 0x81, 0xFE)) return kInvalid;
  if (size < 2) return kCutShort;
  const std::uint8_t second = bytes[1];
  // A second byte in 0x40..0xFE other than 0x7F makes a two-byte code; a zero cell marks an
  // unassigned code.
  if (InRange(second, 0x40, 0xFE) && second != 0x7F) {
    const char32_t c = kCharacterOfTwoByte[TwoByteCell(lead, second)];
    return c != 0 ? Decoded{Read::Character, 2, c} : kInvalid;
  }
  if (!InRange(second, 0x30, 0x39)) return kInvalid;
  if (size < 3) return kCutShort;
  if (!InRange(bytes[2], 0x81, 0xFE)) return kInvalid;
  if (size < 4) return kCutShort;
  if (!InRange(bytes[3], 0x30, 0x39)) return kInvalid;
  // As in FourByte: 81 30 82 30 gives ((0*10+0)*126+1)*10+0 = 10.
  const std::uint32_t number =
      ((static_cast<std::uint32_t>(lead - 0x81) * 10 + (second - 0x30u)) * 126 + (bytes[2] - 0x81u)) *
          10 +
      (bytes[3] - 0x30u);
  const std::optional<char32_t> c = CharacterOfFourByte(number);
  return c ? Decoded{Read::Character, 4, *c} : kInvalid;
}

Encoded EncodeOne(char32_t c) {
  constexpr Encoded kNotStored{{}, 0};
  if (c < 0x80) return {{static_cast<std::uint8_t>(c)}, 1};
  if (c < kSupplementaryFirst) {
    // A zero entry means no two-byte code, so the four-byte runs are tried.
    if (const std::uint16_t code = kTwoByteOfCharacter[c]) return TwoByte(code);
    const std::optional<std::uint32_t> number = BmpFourByteNumber(c);
    return number ? FourByte(*number) : kNotStored;
  }
  if (c > kLastCodePoint) return kNotStored;
  // Listed two-byte codes come first; other supplementary characters map linearly, the inverse of
  // CharacterOfFourByte.
  if (const std::optional<std::uint16_t> code = SupplementaryTwoByteCode(c)) return TwoByte(*code);
  return FourByte(kSupplementaryBase + (c - kSupplementaryFirst));
}

}  // namespace veyla::text::gb18030
