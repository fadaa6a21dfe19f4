#include "cipher/des_kernels.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "cipher/des.h"
#include "cipher/des_rounds.h"
#include "cipher/des_sliced.h"

namespace veyla::cipher {

namespace {

struct ProcessorFeatures {
  bool avx2 = false;
  bool avx512 = false;
};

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

SlicedPasses PassesOf(BlockKernel kernel) {
  switch (kernel) {
    case BlockKernel::Sliced64:
      return sliced::TransformPasses64;
#if VEYLA_DES_X86_KERNELS
    case BlockKernel::SlicedAvx2:
      return sliced::TransformPassesAvx2;
    case BlockKernel::SlicedAvx512:
      return sliced::TransformPassesAvx512;
#endif
    default:
      return nullptr;
  }
}

constexpr std::size_t kLargestPassBytes = 8 * sliced::kBlocksPerPassAvx512;

void SlicedBlocks(BlockKernel kernel, const KeySchedule& schedule, std::span<std::uint8_t> blocks) {
  const SlicedPasses passes = PassesOf(kernel);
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
  switch (kernel) {
    case BlockKernel::Table:
      return "table";
    case BlockKernel::Sliced64:
      return "sliced64";
    case BlockKernel::SlicedAvx2:
      return "avx2";
    case BlockKernel::SlicedAvx512:
      return "avx512";
  }
  return "unknown";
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
  }
  return false;
}

BlockKernel FastestKernel() {
  if (KernelAvailable(BlockKernel::SlicedAvx512)) return BlockKernel::SlicedAvx512;
  if (KernelAvailable(BlockKernel::SlicedAvx2)) return BlockKernel::SlicedAvx2;
  return BlockKernel::Sliced64;
}

std::size_t BlocksPerPass(BlockKernel kernel) {
  switch (kernel) {
    case BlockKernel::Table:
      return 1;
    case BlockKernel::Sliced64:
      return sliced::kBlocksPerPass64;
    case BlockKernel::SlicedAvx2:
      return sliced::kBlocksPerPassAvx2;
    case BlockKernel::SlicedAvx512:
      return sliced::kBlocksPerPassAvx512;
  }
  return 1;
}

bool CryptBlocksWith(BlockKernel kernel, std::span<std::uint8_t> buffer, std::string_view password,
                     CipherDirection direction) {
  if (!KernelAvailable(kernel)) return false;
  const KeySchedule schedule = MakeKeySchedule(FoldKey(password), direction);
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
  const bool many = buffer.size() / 8 >= kMinSlicedBlocks;
  CryptBlocksWith(many ? FastestKernel() : BlockKernel::Table, buffer, password, direction);
}

}  // namespace veyla::cipher
