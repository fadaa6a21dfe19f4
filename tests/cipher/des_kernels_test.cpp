// Every block kernel behind CryptBlocks, run by name: the published known answers in every
// block of a buffer long enough for a whole pass and a padded one. des_kernels_openssl_test.cpp
// holds each kernel against OpenSSL.

#include "cipher/des_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cipher/des.h"
#include "des_kernel_params.h"
#include "des_known_answers.h"
#include "des_test_support.h"

namespace veyla::cipher {
namespace {

using test::BytesOf;
using test::ReverseBitsInEachByte;

using DesKernel = test::KernelTest;

std::vector<std::uint8_t> Repeated(const test::Block& block, std::size_t count) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < count; ++i) bytes.insert(bytes.end(), block.begin(), block.end());
  return bytes;
}

TEST_P(DesKernel, GivesThePublishedAnswerInEveryBlock) {
  // One whole pass, then a rest long enough for a padded pass.
  const std::size_t blocks = BlocksPerPass(kernel()) + kMinSlicedBlocks;
  for (const test::KnownAnswer& v : test::PublishedKnownAnswers()) {
    SCOPED_TRACE(v.source);
    const std::string password = test::PasswordOf(ReverseBitsInEachByte(BytesOf(v.key)));
    std::vector<std::uint8_t> buffer = Repeated(BytesOf(v.plaintext), blocks);

    ASSERT_TRUE(CryptBlocksWith(kernel(), buffer, password, CipherDirection::Encrypt));
    EXPECT_EQ(buffer, Repeated(BytesOf(v.ciphertext), blocks));

    ASSERT_TRUE(CryptBlocksWith(kernel(), buffer, password, CipherDirection::Decrypt));
    EXPECT_EQ(buffer, Repeated(BytesOf(v.plaintext), blocks));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, DesKernel, testing::ValuesIn(kBlockKernels),
                         test::KernelParamName);

TEST(DesKernels, AKernelThisProcessorLacksIsRefusedAndChangesNothing) {
  bool anyMissing = false;
  for (const BlockKernel kernel : kBlockKernels) {
    if (KernelAvailable(kernel)) continue;
    anyMissing = true;
    SCOPED_TRACE(KernelName(kernel));
    std::vector<std::uint8_t> buffer(std::size_t{8} * 1024, 0x5a);
    EXPECT_FALSE(CryptBlocksWith(kernel, buffer, "password", CipherDirection::Encrypt));
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(std::size_t{8} * 1024, 0x5a));
  }
  if (!anyMissing) GTEST_SKIP() << "this processor runs every kernel";
}

// The kernel for long buffers is the quickest one measured, not the widest: a processor that
// slows its 512-bit vectors down gets the 256-bit kernel. Kernels this processor lacks are
// never timed nor chosen.
TEST(DesKernels, TheQuickestAvailableKernelIsChosen) {
  using std::chrono::nanoseconds;
  struct Case {
    const char* name;
    nanoseconds sliced64, avx2, avx512;
    BlockKernel expected;  // when both vector kernels are available
  };
  const Case cases[] = {
      {"the widest is quickest", nanoseconds(9000), nanoseconds(3000), nanoseconds(1500),
       BlockKernel::SlicedAvx512},
      {"512-bit vectors slowed down", nanoseconds(9000), nanoseconds(3000), nanoseconds(6000),
       BlockKernel::SlicedAvx2},
      {"a tie goes to the wider", nanoseconds(9000), nanoseconds(3000), nanoseconds(3000),
       BlockKernel::SlicedAvx512},
      {"vectors slower than words", nanoseconds(1000), nanoseconds(3000), nanoseconds(6000),
       BlockKernel::Sliced64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BlockKernel> timed;
    const BlockKernel chosen = ChooseKernel([&](BlockKernel kernel) {
      timed.push_back(kernel);
      EXPECT_TRUE(KernelAvailable(kernel)) << KernelName(kernel);
      return kernel == BlockKernel::Sliced64     ? c.sliced64
             : kernel == BlockKernel::SlicedAvx2 ? c.avx2
                                                 : c.avx512;
    });
    EXPECT_EQ(std::count(timed.begin(), timed.end(), BlockKernel::Table), 0);
    if (KernelAvailable(BlockKernel::SlicedAvx2) && KernelAvailable(BlockKernel::SlicedAvx512)) {
      EXPECT_EQ(chosen, c.expected) << KernelName(chosen);
    }
    EXPECT_TRUE(KernelAvailable(chosen));
  }
}

// The real measurement times every available bitsliced kernel and chooses one of them (its cost,
// well under a millisecond, is BM_ChooseKernel's).
TEST(DesKernels, EachKernelIsTimedAndTheChoiceIsOneThisProcessorRuns) {
  for (const BlockKernel kernel : kBlockKernels) {
    if (!KernelAvailable(kernel) || kernel == BlockKernel::Table) continue;
    SCOPED_TRACE(KernelName(kernel));
    const std::chrono::nanoseconds time = TimeKernel(kernel);
    EXPECT_GT(time.count(), 0);
  }
  EXPECT_TRUE(KernelAvailable(FastestKernel()));
  EXPECT_NE(FastestKernel(), BlockKernel::Table);
}

}  // namespace
}  // namespace veyla::cipher
