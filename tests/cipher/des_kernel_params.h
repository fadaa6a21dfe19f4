#pragma once
// Block kernels as GoogleTest parameters: printed and named by their kernel names.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "cipher/des_kernels.h"

namespace veyla::cipher {

inline void PrintTo(BlockKernel kernel, std::ostream* out) {
  *out << KernelName(kernel);
}

namespace test {

inline std::string KernelParamName(const testing::TestParamInfo<BlockKernel>& param) {
  return std::string(KernelName(param.param));
}

// A test run for each kernel, skipped where the processor cannot run it.
class KernelTest : public testing::TestWithParam<BlockKernel> {
 protected:
  void SetUp() override {
    if (!KernelAvailable(GetParam())) {
      GTEST_SKIP() << "this processor cannot run the " << KernelName(GetParam()) << " kernel";
    }
  }

  BlockKernel kernel() const { return GetParam(); }
};

}  // namespace test
}  // namespace veyla::cipher
