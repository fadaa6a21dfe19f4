#include <cstddef>
#include <cstdint>

#include "cipher/des_sliced.h"
#include "cipher/des_tables.h"

namespace veyla::cipher::sliced {

SlicedKeySchedule SliceKeySchedule(const KeySchedule& schedule) {
  SlicedKeySchedule sliced;
  for (std::size_t n = 0; n < 16; ++n) {
    for (std::size_t i = 0; i < 48; ++i) {
      const SubkeyBitPlace place = kSubkeyBitPlaces[i];
      const std::uint64_t bit = schedule.words[2 * n + place.word] >> place.shift & 1U;
      sliced.masks[48 * n + i] = 0 - bit;
    }
  }
  return sliced;
}

}  // namespace veyla::cipher::sliced
