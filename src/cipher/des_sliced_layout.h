#pragma once
// Where every bit of the bitsliced DES lives, derived at compile time from the tables FIPS 46-3
// prints (des_standard_tables.h), and the 64x64 bit-matrix transposition that gets the blocks
// in and out of that form.
//
// A pass loads 64 words, word k holding block k as a little-endian 64-bit number (vector words
// hold one such number per lane, each lane its own set of 64 blocks). Transposing the 64x64 bit
// matrix turns this into 64 slices: slice r holds one bit of every block, block k in bit 63-k.
// The initial permutation, the expansion, P, the final permutation and the exchange of the
// halves then cost nothing: they only decide which slice each step reads and writes.

#include <array>
#include <cstddef>
#include <cstdint>

#include "cipher/des_sliced_sboxes.h"
#include "cipher/des_standard_tables.h"

namespace veyla::cipher::sliced {

inline constexpr std::size_t kSlices = 64;

// One transposition step: exchanges the upper `Shift` bits of each half of every
// 2*Shift-bit field of word k+Shift with the lower ones of word k, for the word pairs that
// differ in the `Shift` bit of their index.
template <unsigned Shift, class W>
VEYLA_SLICED_INLINE constexpr void TransposeStep(std::array<W, kSlices>& words,
                                                 std::uint64_t lowerMask) {
  for (unsigned k = 0; k < kSlices; k = (k + Shift + 1) & ~Shift) {
    const W t = (words[k] ^ (words[k + Shift] >> Shift)) & lowerMask;
    words[k] ^= t;
    words[k + Shift] ^= t << Shift;
  }
}

// Transposes the 64x64 bit matrix whose row r is word r, bit 63-c being column c: afterwards
// bit 63-c of word r is what bit 63-r of word c was. Its own inverse. Vector words transpose
// each lane on its own.
template <class W>
VEYLA_SLICED_INLINE constexpr void TransposeBits(std::array<W, kSlices>& words) {
  TransposeStep<32>(words, 0x00000000ffffffffU);
  TransposeStep<16>(words, 0x0000ffff0000ffffU);
  TransposeStep<8>(words, 0x00ff00ff00ff00ffU);
  TransposeStep<4>(words, 0x0f0f0f0f0f0f0f0fU);
  TransposeStep<2>(words, 0x3333333333333333U);
  TransposeStep<1>(words, 0x5555555555555555U);
}

// The slice that holds bit `b` (1-64, the standard's numbering: byte 0's most significant bit
// first) of every block. Loaded little-endian, bit b-1 = 8q + r of the block is bit 8q + 7 - r
// of its word, and the transposition puts word bit p into slice 63 - p.
constexpr unsigned SliceOfBlockBit(unsigned b) {
  const unsigned q = (b - 1) / 8;
  const unsigned r = (b - 1) % 8;
  return 8 * (7 - q) + r;
}

using SliceIndex = std::uint8_t;

namespace detail {

// kHalfSlices[0][i] holds bit i+1 of L0 and kHalfSlices[1][i] bit i+1 of R0: the initial
// permutation.
constexpr std::array<std::array<SliceIndex, 32>, 2> MakeHalfSlices() {
  std::array<std::array<SliceIndex, 32>, 2> halves{};
  for (unsigned h = 0; h < 2; ++h) {
    for (unsigned i = 0; i < 32; ++i) {
      halves[h][i] =
          static_cast<SliceIndex>(SliceOfBlockBit(fips::kInitialPermutation[32 * h + i]));
    }
  }
  return halves;
}

inline constexpr auto kHalfSlices = MakeHalfSlices();

// The bit (0-31) of the cipher function's output that output bit `j` (0-3) of S-box `box`
// becomes under P.
constexpr unsigned PermutedPosition(unsigned box, unsigned j) {
  for (unsigned i = 0; i < 32; ++i) {
    if (fips::kPermutation[i] == 4 * box + j + 1) return i;
  }
  return 32;  // P is a permutation; PermutationIsComplete below rules this out
}

constexpr bool PermutationIsComplete() {
  for (unsigned box = 0; box < 8; ++box) {
    for (unsigned j = 0; j < 4; ++j) {
      if (PermutedPosition(box, j) == 32) return false;
    }
  }
  return true;
}
static_assert(PermutationIsComplete());

}  // namespace detail

// The slices one S-box of one iteration reads and writes. An iteration reads the half held in
// `from` (0: the slices that started as L0, 1: those of R0) and XORs into the other.
struct SBoxSlices {
  std::array<SliceIndex, 6> inputs;   // through E, in the order of the S-box's input bits
  std::array<SliceIndex, 4> outputs;  // through P, first output bit first
};

namespace detail {

constexpr std::array<std::array<SBoxSlices, 8>, 2> MakeSBoxSlices() {
  std::array<std::array<SBoxSlices, 8>, 2> slices{};
  for (unsigned from = 0; from < 2; ++from) {
    for (unsigned box = 0; box < 8; ++box) {
      for (unsigned m = 0; m < 6; ++m) {
        slices[from][box].inputs[m] = kHalfSlices[from][fips::kExpansion[6 * box + m] - 1U];
      }
      for (unsigned j = 0; j < 4; ++j) {
        slices[from][box].outputs[j] = kHalfSlices[1 - from][PermutedPosition(box, j)];
      }
    }
  }
  return slices;
}

}  // namespace detail

inline constexpr std::array<std::array<SBoxSlices, 8>, 2> kSBoxSlices = detail::MakeSBoxSlices();

namespace detail {

// After the sixteen iterations (an even number, each writing the half the previous one read)
// the slices of L0 hold L16 and those of R0 hold R16. Output bit i+1 is bit kFinalPermutation[i]
// of the preoutput R16 L16.
constexpr std::array<SliceIndex, kSlices> MakeOutputSources() {
  std::array<SliceIndex, kSlices> sources{};
  for (unsigned i = 0; i < 64; ++i) {
    const unsigned j = fips::kFinalPermutation[i];
    sources[SliceOfBlockBit(i + 1)] = j <= 32 ? kHalfSlices[1][j - 1] : kHalfSlices[0][j - 33];
  }
  return sources;
}

}  // namespace detail

// kOutputSources[r]: the slice, after the last iteration, that becomes slice r of the output.
inline constexpr std::array<SliceIndex, kSlices> kOutputSources = detail::MakeOutputSources();

namespace detail {

template <std::size_t N>
constexpr bool IsPermutation(const std::array<SliceIndex, N>& indices) {
  std::uint64_t seen = 0;
  for (const SliceIndex i : indices) seen |= std::uint64_t{1} << i;
  return seen == ~std::uint64_t{0};
}

constexpr bool HalvesAreDisjointAndComplete() {
  std::array<SliceIndex, kSlices> all{};
  for (unsigned i = 0; i < 32; ++i) {
    all[i] = kHalfSlices[0][i];
    all[32 + i] = kHalfSlices[1][i];
  }
  return IsPermutation(all);
}

static_assert(HalvesAreDisjointAndComplete());
static_assert(IsPermutation(kOutputSources));

// The transposition checked on a scrambled matrix: a wrong bit move would have to map it onto
// itself to pass.
constexpr bool TransposeBitsTransposes() {
  std::array<std::uint64_t, kSlices> words{};
  std::uint64_t x = 0x9e3779b97f4a7c15U;
  for (auto& w : words) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    w = x;
  }
  const std::array<std::uint64_t, kSlices> before = words;
  TransposeBits(words);
  for (unsigned r = 0; r < kSlices; ++r) {
    for (unsigned c = 0; c < kSlices; ++c) {
      if ((words[r] >> (63 - c) & 1U) != (before[c] >> (63 - r) & 1U)) return false;
    }
  }
  return true;
}
static_assert(TransposeBitsTransposes());

}  // namespace detail

}  // namespace veyla::cipher::sliced
