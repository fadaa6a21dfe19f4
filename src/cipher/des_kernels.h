#pragma once
// The block kernels behind CryptBlocks. The table DES (des_rounds.h) transforms a few blocks at
// a time and is the reference. The bitsliced kernels (des_sliced.h) transform a pass of 64, 256
// or 512 blocks at once and are several times faster on long buffers, but a pass costs the
// same however few of its blocks are used. So CryptBlocks takes the fastest kernel this
// processor runs once a buffer holds kMinSlicedBlocks blocks, and the table DES below that.
//
// Tests and benchmarks run each kernel by name through CryptBlocksWith.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "cipher/des.h"

namespace veyla::cipher {

enum class BlockKernel { Table, Sliced64, SlicedAvx2, SlicedAvx512, SlicedSimd128 };

inline constexpr std::array<BlockKernel, 5> kBlockKernels = {
    BlockKernel::Table, BlockKernel::Sliced64, BlockKernel::SlicedAvx2, BlockKernel::SlicedAvx512,
    BlockKernel::SlicedSimd128};

// "table", "sliced64", "avx2", "avx512", "simd128".
std::string_view KernelName(BlockKernel kernel);

// Whether this build has the kernel and this processor can run it. The table DES and the
// 64-bit bitsliced kernel always can; the WebAssembly SIMD kernel only in a module built for
// SIMD, which only an engine that has it loads.
bool KernelAvailable(BlockKernel kernel);

// The kernel CryptBlocks uses for long buffers: of the bitsliced kernels available, the one
// that transformed a small buffer fastest when first asked (ChooseKernel over TimeKernel), so
// that a processor that slows its widest vectors down gets a narrower kernel.
BlockKernel FastestKernel();

// The shortest time of a few runs of `kernel` over kTimedBytes, about a few microseconds.
std::chrono::nanoseconds TimeKernel(BlockKernel kernel);
inline constexpr std::size_t kTimedBytes = std::size_t{8} << 10;

// Of the bitsliced kernels available, the one `timeOf` gives the shortest time; the wider one
// of two that take the same.
BlockKernel ChooseKernel(const std::function<std::chrono::nanoseconds(BlockKernel)>& timeOf);

// Blocks in one pass of the kernel; 1 for the table DES.
std::size_t BlocksPerPass(BlockKernel kernel);

// Where a bitsliced pass (padded up when the blocks do not fill it) and the table DES take
// about the same time on the same blocks, for every kernel on the processor it was measured on
// (BM_CryptBlocksKernel at this length); longer buffers favour the pass.
inline constexpr std::size_t kMinSlicedBlocks = 48;

// CryptBlocks with the given kernel: its passes over the buffer's whole blocks, then one padded
// pass over the blocks left when there are at least kMinSlicedBlocks of them, else the table DES
// for those. Returns false, leaving the buffer as it is, when the kernel is not available.
bool CryptBlocksWith(BlockKernel kernel, std::span<std::uint8_t> buffer, std::string_view password,
                     CipherDirection direction);

}  // namespace veyla::cipher
