// Every block kernel behind CryptBlocks, run by name: the published known answers in every
// block of a buffer long enough for a whole pass and a padded one. des_kernels_openssl_test.cpp
// holds each kernel against OpenSSL.

#include "cipher/des_kernels.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace veyla::cipher
