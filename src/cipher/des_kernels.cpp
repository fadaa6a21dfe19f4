/*
 * Picks and runs the kernel that transforms a buffer's whole 8-byte blocks under a key folded from
 * a password. CryptBlocks sends short buffers to the table DES and longer ones to FastestKernel.
 * FastestKernel times Sliced64 and every other available bitsliced kernel on its first call and
 * keeps the choice in a function-local static. CryptBlocksWith builds the key schedule, trims the
 * buffer to whole blocks and hands them to TableBlocks or SlicedBlocks. kKernelTraits, indexed by
 * the enum's value, gives each kernel's name, pass size and entry point.
 */
#include "cipher/des_kernels.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <iterator>

#include "cipher/des.h"
#include "cipher/des_rounds.h"
#include "cipher/des_sliced.h"

namespace veyla::cipher {

namespace {

struct ProcessorFeatures {
  bool avx2 = false;
  bool avx512 = false;
};

// Runs only once, through the static in Features, so availability stays fixed for the process;
// without VEYLA_DES_X86_KERNELS both flags stay false.
ProcessorFeatures DetectFeatures() {
  ProcessorFeatures features;
#if VEYLA_DES_X86_KERNELS
  // Both also check that the operating system saves the wider registers.
  __builtin_cpu_init();
  features.avx2 = __builtin_cpu_supports("avx2") != 0;
  features.avx512 = __builtin_cpu_supports("avx512f") != 0;
#endif
  return features;
}

const ProcessorFeatures& Features() {
  static const ProcessorFeatures features = DetectFeatures();
  return features;
}

// Blocks the table DES transforms side by side: enough independent lookups to hide the loads'
// latency, while their eight halves still fit in the registers of x86-64.
constexpr std::size_t kInterleave = 4;

// Expects a multiple of 8 bytes, else the last rest.first<8>() would overrun. With 11 blocks, two
// groups of four run, then three single blocks.
void TableBlocks(const KeySchedule& schedule, std::span<std::uint8_t> blocks) {
  std::span<std::uint8_t> rest = blocks;
  while (rest.size() >= 8 * kInterleave) {
    detail::TransformBlocks<kInterleave>(schedule, rest.first<8 * kInterleave>());
    rest = rest.subspan(8 * kInterleave);
  }
  while (!rest.empty()) {
    detail::TransformBlocks<1>(schedule, rest.first<8>());
    rest = rest.subspan(8);
  }
}

using SlicedPasses = void (*)(const sliced::SlicedKeySchedule&, std::span<std::uint8_t>);

struct KernelTraits {
  std::string_view name;
  std::size_t blocksPerPass;
  SlicedPasses passes;  // none for the table DES, and for a vector kernel this build lacks
};

// In the order of BlockKernel.
constexpr KernelTraits kKernelTraits[] = {
    {"table", 1, nullptr},
    {"sliced64", sliced::kBlocksPerPass64, sliced::TransformPasses64},
#if VEYLA_DES_X86_KERNELS
    {"avx2", sliced::kBlocksPerPassAvx2, sliced::TransformPassesAvx2},
    {"avx512", sliced::kBlocksPerPassAvx512, sliced::TransformPassesAvx512},
#else
    {"avx2", sliced::kBlocksPerPassAvx2, nullptr},
    {"avx512", sliced::kBlocksPerPassAvx512, nullptr},
#endif
#if VEYLA_DES_WASM_SIMD_KERNEL
    {"simd128", sliced::kBlocksPerPassSimd128, sliced::TransformPassesSimd128},
#else
    {"simd128", sliced::kBlocksPerPassSimd128, nullptr},
#endif
};
// Keeps the table in step with the enum, since TraitsOf indexes it by the enum's value.
static_assert(std::size(kKernelTraits) == kBlockKernels.size());

const KernelTraits& TraitsOf(BlockKernel kernel) {
  return kKernelTraits[static_cast<std::size_t>(kernel)];
}

// The padding buffer is sized for the widest pass, so it can hold one pass of any kernel.
constexpr std::size_t kLargestPassBytes = 8 * sliced::kBlocksPerPassAvx512;

// Expects an available sliced kernel and whole blocks. With Sliced64 (512-byte passes) and 100
// blocks, one pass covers 64 blocks and the 36 left go to the table DES. With 120 blocks, the 56
// left are at least kMinSlicedBlocks, so a padded 64-block pass runs and only its first 448 bytes
// are copied back.
void SlicedBlocks(BlockKernel kernel, const KeySchedule& schedule, std::span<std::uint8_t> blocks) {
  const SlicedPasses passes = TraitsOf(kernel).passes;
  const std::size_t passBytes = 8 * BlocksPerPass(kernel);
  const sliced::SlicedKeySchedule slicedSchedule = sliced::SliceKeySchedule(schedule);

  const std::size_t wholePasses = blocks.size() / passBytes * passBytes;
  passes(slicedSchedule, blocks.first(wholePasses));
  const std::span<std::uint8_t> rest = blocks.subspan(wholePasses);
  if (rest.size() < 8 * kMinSlicedBlocks) {
    TableBlocks(schedule, rest);
    return;
  }
  // The blocks left fill part of a pass: run a whole one on a copy padded with zero blocks.
  std::array<std::uint8_t, kLargestPassBytes> pass{};
  std::copy(rest.begin(), rest.end(), pass.begin());
  passes(slicedSchedule, std::span(pass).first(passBytes));
  std::copy_n(pass.begin(), rest.size(), rest.begin());
}

}  // namespace

std::string_view KernelName(BlockKernel kernel) {
  return TraitsOf(kernel).name;
}

bool KernelAvailable(BlockKernel kernel) {
  switch (kernel) {
    case BlockKernel::Table:
    case BlockKernel::Sliced64:
      return true;
    case BlockKernel::SlicedAvx2:
      return Features().avx2;
    case BlockKernel::SlicedAvx512:
      return Features().avx512;
    case BlockKernel::SlicedSimd128:
      return VEYLA_DES_WASM_SIMD_KERNEL != 0;
  }
  return false;
}

// The buffer starts all zero and the password is fixed. Only the elapsed time is kept; the
// transformed bytes are discarded.
std::chrono::nanoseconds TimeKernel(BlockKernel kernel) {
  using Clock = std::chrono::steady_clock;
  // Three runs, the first of them also warming the caches: the shortest is the kernel's own
  // speed, whatever else the processor did meanwhile.
  constexpr int kRuns = 3;
  std::array<std::uint8_t, kTimedBytes> buffer{};
  auto shortest = std::chrono::nanoseconds::max();
  for (int run = 0; run < kRuns; ++run) {
    const Clock::time_point start = Clock::now();
    CryptBlocksWith(kernel, buffer, "timing", CipherDirection::Encrypt);
    shortest = std::min(shortest,
                        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start));
  }
  return shortest;
}

// Sliced64 is the baseline because it always runs. A later kernel with an equal time replaces the
// current choice (<=), so a tie goes to the one later in the list: with times 40, 30 and 30 ns,
// avx512 wins.
BlockKernel ChooseKernel(const std::function<std::chrono::nanoseconds(BlockKernel)>& timeOf) {
  BlockKernel chosen = BlockKernel::Sliced64;
  std::chrono::nanoseconds best = timeOf(chosen);
  for (const BlockKernel kernel :
       {BlockKernel::SlicedAvx2, BlockKernel::SlicedAvx512, BlockKernel::SlicedSimd128}) {
    if (!KernelAvailable(kernel)) continue;
    if (const std::chrono::nanoseconds time = timeOf(kernel); time <= best) {
      chosen = kernel;
      best = time;
    }
  }
  return chosen;
}

BlockKernel FastestKernel() {
  // The first call runs ChooseKernel, and the language makes concurrent first calls wait for that
  // one initialisation.
  static const BlockKernel fastest = ChooseKernel(TimeKernel);
  return fastest;
}

std::size_t BlocksPerPass(BlockKernel kernel) {
  return TraitsOf(kernel).blocksPerPass;
}

bool CryptBlocksWith(BlockKernel kernel, std::span<std::uint8_t> buffer, std::string_view password,
                     CipherDirection direction) {
  // Checked before anything else, so an unavailable kernel leaves the buffer untouched.
  if (!KernelAvailable(kernel)) return false;
  const KeySchedule schedule = MakeKeySchedule(FoldKey(password), direction);
  // A 20-byte buffer gives 16 bytes, or two blocks, and its last 4 bytes stay as they are.
  const std::span<std::uint8_t> blocks = buffer.first(buffer.size() / 8 * 8);
  if (kernel == BlockKernel::Table) {
    TableBlocks(schedule, blocks);
  } else {
    SlicedBlocks(kernel, schedule, blocks);
  }
  return true;
}

void CryptBlocks(std::span<std::uint8_t> buffer, std::string_view password,
                 CipherDirection direction) {
  // 400 bytes (50 blocks) go to the fastest kernel, while 380 bytes (47 blocks) use the table DES.
  const bool many = buffer.size() / 8 >= kMinSlicedBlocks;
  CryptBlocksWith(many ? FastestKernel() : BlockKernel::Table, buffer, password, direction);
}

}  // namespace veyla::cipher
