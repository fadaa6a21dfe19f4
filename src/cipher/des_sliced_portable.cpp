#include "cipher/des_sliced.h"
#include "cipher/des_sliced_kernel.h"

namespace veyla::cipher::sliced {

void TransformPasses64(const SlicedKeySchedule& schedule, std::span<std::uint8_t> passes) {
  TransformPasses<std::uint64_t>(schedule, passes);
}

}  // namespace veyla::cipher::sliced
