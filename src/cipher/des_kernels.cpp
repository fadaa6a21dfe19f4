#include "cipher/des_kernels.h"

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

}  // namespace veyla::cipher
