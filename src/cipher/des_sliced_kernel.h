#pragma once
// One pass of the bitsliced DES for any word type W: std::uint64_t (64 blocks) or a GCC/Clang
// vector of them (64 blocks per lane). Everything is inlined into the kernel function that
// instantiates it, so a vector kernel compiled for its instruction set gets these steps
// compiled for it too.
//
// A pass: load 64 words, transpose them into slices, run the sixteen iterations, gather the
// slices in output order (final permutation and exchange of the halves), transpose back, store.
//
// Words are taken and given by reference throughout: a vector word is never passed by value,
// so it needs no calling convention of its own instruction set.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>
#include <utility>

#include "cipher/des_sliced.h"
#include "cipher/des_sliced_layout.h"
#include "cipher/des_sliced_sboxes.h"
#include "common/bytes.h"

namespace veyla::cipher::sliced {

// Word k of a pass: the 8-byte blocks it holds, each as a little-endian number.
template <class W>
VEYLA_SLICED_INLINE constexpr void LoadWord(std::span<const std::uint8_t, sizeof(W)> bytes,
                                            W& word) {
  if constexpr (std::is_same_v<W, std::uint64_t>) {
    word = std::uint64_t{LoadLe32(bytes.template first<4>())} |
           std::uint64_t{LoadLe32(bytes.template last<4>())} << 32;
  } else {
    // Vector words exist only on x86 and WebAssembly, where memory order is the lanes'
    // little-endian order.
    static_assert(std::endian::native == std::endian::little);
    std::memcpy(&word, bytes.data(), sizeof word);
  }
}

template <class W>
VEYLA_SLICED_INLINE constexpr void StoreWord(std::span<std::uint8_t, sizeof(W)> bytes,
                                             const W& word) {
  if constexpr (std::is_same_v<W, std::uint64_t>) {
    StoreLe32(bytes.template first<4>(), static_cast<std::uint32_t>(word));
    StoreLe32(bytes.template last<4>(), static_cast<std::uint32_t>(word >> 32));
  } else {
    static_assert(std::endian::native == std::endian::little);
    std::memcpy(bytes.data(), &word, sizeof word);
  }
}

// S-box `Box` of an iteration that reads half `From`: its inputs through E, XORed with the
// subkey bits, and its outputs through P into the other half.
template <unsigned From, unsigned Box, class W>
VEYLA_SLICED_INLINE constexpr void SBoxStep(std::array<W, kSlices>& s,
                                            const std::uint64_t* subkey) {
  constexpr SBoxSlices at = kSBoxSlices[From][Box];
  const std::uint64_t* k = subkey + std::size_t{6} * Box;
  SBox<Box>(s[at.inputs[0]] ^ k[0], s[at.inputs[1]] ^ k[1], s[at.inputs[2]] ^ k[2],
            s[at.inputs[3]] ^ k[3], s[at.inputs[4]] ^ k[4], s[at.inputs[5]] ^ k[5],
            s[at.outputs[0]], s[at.outputs[1]], s[at.outputs[2]], s[at.outputs[3]]);
}

// One iteration: the other half ^= f(half `From`, subkey), through S-boxes `Box...` (all eight).
template <unsigned From, class W, unsigned... Box>
VEYLA_SLICED_INLINE constexpr void Iteration(std::array<W, kSlices>& s, const std::uint64_t* subkey,
                                             std::integer_sequence<unsigned, Box...> /*boxes*/) {
  (SBoxStep<From, Box>(s, subkey), ...);
}

template <class W>
inline constexpr std::size_t kPassBytes = kSlices * sizeof(W);

template <class W>
VEYLA_SLICED_INLINE constexpr void TransformPass(const SlicedKeySchedule& schedule,
                                                 std::span<std::uint8_t, kPassBytes<W>> bytes) {
  std::array<W, kSlices> s;
  for (std::size_t k = 0; k < kSlices; ++k) {
    LoadWord<W>(bytes.subspan(k * sizeof(W)).template first<sizeof(W)>(), s[k]);
  }
  TransposeBits(s);
  constexpr auto kEightBoxes = std::make_integer_sequence<unsigned, 8>{};
  // Iteration n+1 reads R (the slices of R0) when n is even, L when odd.
  for (std::size_t n = 0; n < 16; n += 2) {
    Iteration<1>(s, &schedule.masks[48 * n], kEightBoxes);
    Iteration<0>(s, &schedule.masks[48 * (n + 1)], kEightBoxes);
  }
  std::array<W, kSlices> out;
  for (std::size_t r = 0; r < kSlices; ++r) out[r] = s[kOutputSources[r]];
  TransposeBits(out);
  for (std::size_t k = 0; k < kSlices; ++k) {
    StoreWord<W>(bytes.subspan(k * sizeof(W)).template first<sizeof(W)>(), out[k]);
  }
}

template <class W>
VEYLA_SLICED_INLINE void TransformPasses(const SlicedKeySchedule& schedule,
                                         std::span<std::uint8_t> passes) {
  for (std::size_t at = 0; passes.size() - at >= kPassBytes<W>; at += kPassBytes<W>) {
    TransformPass<W>(schedule, passes.subspan(at).template first<kPassBytes<W>>());
  }
}

namespace detail {

// The load and the transposition put bit b of every block into slice SliceOfBlockBit(b), block
// k at bit 63-k: checked on a pass in which block k has only bit k+1 set.
constexpr bool BlockBitsLandInTheirSlices() {
  std::array<std::uint8_t, kPassBytes<std::uint64_t>> bytes{};
  for (unsigned k = 0; k < kSlices; ++k) {
    bytes[8 * k + k / 8] = static_cast<std::uint8_t>(0x80U >> (k % 8));
  }
  std::array<std::uint64_t, kSlices> s{};
  for (std::size_t k = 0; k < kSlices; ++k) {
    LoadWord<std::uint64_t>(std::span(bytes).subspan(8 * k).first<8>(), s[k]);
  }
  TransposeBits(s);
  for (unsigned k = 0; k < kSlices; ++k) {
    if (s[SliceOfBlockBit(k + 1)] != std::uint64_t{1} << (63 - k)) return false;
  }
  return true;
}
static_assert(BlockBitsLandInTheirSlices());

}  // namespace detail

}  // namespace veyla::cipher::sliced
