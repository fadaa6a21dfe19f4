#pragma once
// The GB18030 code tables, of the GB18030-2022 edition. Their data is committed
// (gb18030_2022_tables.inc, written from an iconv that carries that edition by
// tools/make_gb18030_tables.cpp) and compiled into every build, so every platform stores the
// same bytes for the same text, whatever iconv the build machine has, or none.
//
// A character is stored as one byte (0x00..0x7F), two bytes (a lead byte 0x81..0xFE and a
// trail byte 0x40..0x7E or 0x80..0xFE) or four bytes b1 b2 b3 b4 (b1, b3 in 0x81..0xFE and b2,
// b4 in 0x30..0x39). The four-byte codes are numbered in order from 81 30 81 30. Those below
// kBmpFourByteCodes hold characters of the Basic Multilingual Plane, listed in the tables;
// from kSupplementaryBase (90 30 81 30) on they hold U+10000, U+10001, ... in turn; the
// others hold none.
//
// The encoding tables list only what reads back: a code point has a code here only when that
// code decodes to the same code point, so text written through them never changes on the way
// back.

#include <cstddef>
#include <cstdint>
#include <span>

namespace veyla::text::gb18030 {

inline constexpr std::size_t kLeadBytes = 0xFE - 0x81 + 1;                         // 126
inline constexpr std::size_t kTrailBytes = (0x7E - 0x40 + 1) + (0xFE - 0x80 + 1);  // 190
inline constexpr std::size_t kTwoByteCodes = kLeadBytes * kTrailBytes;
inline constexpr std::uint32_t kFourByteCodes = 126 * 10 * 126 * 10;
inline constexpr std::uint32_t kBmpFourByteCodes = 39420;                // up to 84 31 A4 39
inline constexpr std::uint32_t kSupplementaryBase = 15 * 10 * 126 * 10;  // 90 30 81 30
inline constexpr char32_t kLastCodePoint = 0x10FFFF;

// The place of a two-byte code in kCharacterOfTwoByte: (lead - 0x81) * 190 + trail position.
constexpr std::size_t TwoByteCell(std::uint8_t lead, std::uint8_t trail) {
  const std::size_t position = trail < 0x7F ? trail - 0x40u : trail - 0x41u;
  return (lead - 0x81u) * kTrailBytes + position;
}

// A supplementary-plane code point stored as a two-byte code rather than at its four-byte place.
struct SupplementaryTwoByte {
  char32_t codePoint;
  std::uint16_t code;  // lead << 8 | trail
};

// A run of four-byte codes that hold consecutive characters: the code numbered `first` holds
// `character`, the next ones the next characters, `count` in all.
struct FourByteRun {
  std::uint32_t first;  // the number of the first code, counted from 81 30 81 30
  char16_t character;
  std::uint16_t count;
};

// Decoding. The code point of each two-byte code, 0 where the code holds no character.
extern const char32_t kCharacterOfTwoByte[kTwoByteCodes];
// Decoding. The four-byte codes numbered below kBmpFourByteCodes that hold a character, as runs
// in ascending order; a code in no run holds none. (The standard assigns the BMP characters
// without a two-byte code to these codes in code point order, so a few hundred runs say it all.)
extern const std::span<const FourByteRun> kBmpFourByteRuns;
// The supplementary code points stored in two bytes, by code point; every other supplementary
// code point is stored at its four-byte place.
extern const std::span<const SupplementaryTwoByte> kSupplementaryTwoByteCodes;

// The character of the BMP four-byte code numbered `number` (below kBmpFourByteCodes), 0 where
// it holds none.
char16_t CharacterOfBmpFourByte(std::uint32_t number);

// Encoding. The code that stores `c` (U+0080 to U+FFFF), its bytes read as one big-endian
// number: a two-byte code is below 0x10000, a four-byte one above; 0 where `c` is not stored.
// Derived from the decoding tables when first asked for: every code point has at most one code
// that reads as it, so the tables' inverse is the encoding and never differs from it.
std::uint32_t CodeOfCharacter(char16_t c);
// The same for every character of the Basic Multilingual Plane, indexed by it: for a loop
// that converts many characters to look up without a call each.
const std::uint32_t* CodesOfCharacters();
// The UTF-8 form of each two-byte code's character, indexed by lead << 8 | trail, for the codes
// whose characters are in the Basic Multilingual Plane: its bytes in the low three bytes, first
// byte lowest, and its length in the top byte; 0 for every other index. For a loop that reads
// many characters to store each with one 4-byte write, with no check of the bytes first and no
// branch on the length.
const std::uint32_t* Utf8OfTwoByteCodes();

}  // namespace veyla::text::gb18030
