// The vector kernels. Each function is compiled for its instruction set alone (target
// attribute), the shared pass inlined into it; nothing else in the program needs more than
// baseline x86-64.

#include "cipher/des_sliced.h"

#if VEYLA_DES_X86_KERNELS

#include "cipher/des_sliced_kernel.h"

namespace veyla::cipher::sliced {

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

}  // namespace veyla::cipher::sliced

#endif
