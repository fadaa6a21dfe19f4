// The bitsliced kernels of des_sliced.h. The vector kernels are each compiled for their
// instruction set alone (target attribute), the shared pass inlined into them; nothing else
// in the program needs more than baseline x86-64.

#include "cipher/des_sliced.h"

#include <cstddef>
#include <cstdint>

#include "cipher/des_sliced_kernel.h"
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

void TransformPasses64(const SlicedKeySchedule& schedule, std::span<std::uint8_t> passes) {
  TransformPasses<std::uint64_t>(schedule, passes);
}

#if VEYLA_DES_X86_KERNELS

namespace {
using Avx2Word = std::uint64_t __attribute__((vector_size(32)));
using Avx512Word = std::uint64_t __attribute__((vector_size(64)));
static_assert(kPassBytes<Avx2Word> / 8 == kBlocksPerPassAvx2);
static_assert(kPassBytes<Avx512Word> / 8 == kBlocksPerPassAvx512);
}  // namespace

__attribute__((target("avx2"))) void TransformPassesAvx2(const SlicedKeySchedule& schedule,
                                                         std::span<std::uint8_t> passes) {
  TransformPasses<Avx2Word>(schedule, passes);
}

__attribute__((target("avx512f"))) void TransformPassesAvx512(const SlicedKeySchedule& schedule,
                                                              std::span<std::uint8_t> passes) {
  TransformPasses<Avx512Word>(schedule, passes);
}

#endif

#if VEYLA_DES_WASM_SIMD_KERNEL

namespace {
using Simd128Word = std::uint64_t __attribute__((vector_size(16)));
static_assert(kPassBytes<Simd128Word> / 8 == kBlocksPerPassSimd128);
}  // namespace

void TransformPassesSimd128(const SlicedKeySchedule& schedule, std::span<std::uint8_t> passes) {
  TransformPasses<Simd128Word>(schedule, passes);
}

#endif

}  // namespace veyla::cipher::sliced
