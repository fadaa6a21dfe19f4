#pragma once
// The bitsliced DES kernels: each transforms whole passes of blocks at once, one bit of every
// block of a pass per word (des_sliced_layout.h), with the S-boxes as gate networks
// (des_sliced_sboxes.h). Same results as the table DES, block by block.
//
// The portable kernel works on 64-bit integers. On x86 built with GCC or Clang there are also
// AVX2 and AVX-512 kernels, compiled for those instruction sets function by function so that
// the rest of the program still runs on any x86-64; only call them when the processor has the
// instructions (des_kernels.h checks). A WebAssembly module built for SIMD (-msimd128) has a
// 128-bit kernel instead; an engine without SIMD refuses such a module as a whole, so the page
// loads it only where the engine validates SIMD code.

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

#if defined(__wasm_simd128__)
#define VEYLA_DES_WASM_SIMD_KERNEL 1
#else
#define VEYLA_DES_WASM_SIMD_KERNEL 0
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
inline constexpr std::size_t kBlocksPerPassSimd128 = 128;

// Each transforms `passes` in place, a whole number of its passes (8 bytes per block); a
// shorter rest at the end is left as it is.
void TransformPasses64(const SlicedKeySchedule& schedule, std::span<std::uint8_t> passes);
#if VEYLA_DES_X86_KERNELS
void TransformPassesAvx2(const SlicedKeySchedule& schedule, std::span<std::uint8_t> passes);
void TransformPassesAvx512(const SlicedKeySchedule& schedule, std::span<std::uint8_t> passes);
#endif
#if VEYLA_DES_WASM_SIMD_KERNEL
void TransformPassesSimd128(const SlicedKeySchedule& schedule, std::span<std::uint8_t> passes);
#endif

}  // namespace veyla::cipher::sliced
