#pragma once
// The bitsliced DES kernels: each transforms whole passes of blocks at once, one bit of every
// block of a pass per word (des_sliced_layout.h), with the S-boxes as gate networks
// (des_sliced_sboxes.h). Same results as the table DES, block by block.
//
// The portable kernel works on 64-bit integers. On x86 built with GCC or Clang there are also
// AVX2 and AVX-512 kernels, compiled for those instruction sets function by function so that
// the rest of the program still runs on any x86-64; only call them when the processor has the
// instructions (des_kernels.h checks).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "cipher/des.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define VEYLA_DES_X86_KERNELS 1
#else
#define VEYLA_DES_X86_KERNELS 0
#endif

namespace veyla::cipher::sliced {

// The schedule as the kernels XOR it into the slices: masks[48 * n + i] is all ones when bit
// i+1 of the subkey of iteration n+1 is set, else zero.
struct SlicedKeySchedule {
  std::array<std::uint64_t, std::size_t{16} * 48> masks{};
};

SlicedKeySchedule SliceKeySchedule(const KeySchedule& schedule);

inline constexpr std::size_t kBlocksPerPass64 = 64;
inline constexpr std::size_t kBlocksPerPassAvx2 = 256;
inline constexpr std::size_t kBlocksPerPassAvx512 = 512;

// Each transforms `passes` in place, a whole number of its passes (8 bytes per block); a
// shorter rest at the end is left as it is.
void TransformPasses64(const SlicedKeySchedule& schedule, std::span<std::uint8_t> passes);
#if VEYLA_DES_X86_KERNELS
void TransformPassesAvx2(const SlicedKeySchedule& schedule, std::span<std::uint8_t> passes);
void TransformPassesAvx512(const SlicedKeySchedule& schedule, std::span<std::uint8_t> passes);
#endif

}  // namespace veyla::cipher::sliced
