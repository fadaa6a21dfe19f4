#pragma once
// The four-byte codes under which GB18030-2005 stored eighteen characters that GB18030-2022
// moved to two-byte codes:
//   U+9FB4..U+9FBB  82 35 90 37..82 35 91 34  (2022: FE59 FE61 FE66 FE67 FE6D FE7E FE90 FEA0)
//   U+FE10..U+FE19  84 31 82 36..84 31 83 35  (2022: A6D9 A6DB A6DA A6DC..A6DF A6EC A6ED A6F3)
// The 2022 tables hold no character at these codes (the 2022 edition lists there the private
// use code points whose glyphs are these same characters), so text written under the 2005
// edition would no longer read. Each reads as the character the 2005 edition wrote with it,
// as Unicode's recommendation for GB18030-2022 (L2/23-003r) has it, and is never written:
// these characters are stored in their two-byte codes.

#include <cstdint>

#include "text/gb18030_tables.h"

namespace veyla::text::gb18030 {

inline constexpr FourByteRun k2005FourByteRuns[] = {
    {19057, u'\u9FB4', 8},   // 82 35 90 37
    {39076, u'\uFE10', 10},  // 84 31 82 36
};

// The character that GB18030-2005 stored in the BMP four-byte code numbered `number`, where
// the 2022 tables hold none; 0 for every other code.
constexpr char16_t CharacterOf2005FourByte(std::uint32_t number) {
  for (const FourByteRun& run : k2005FourByteRuns) {
    if (number >= run.first && number - run.first < run.count) {
      return static_cast<char16_t>(run.character + (number - run.first));
    }
  }
  return 0;
}

}  // namespace veyla::text::gb18030
