// Every block kernel behind CryptBlocks, run by name: the published known answers in every
// block of a buffer, and OpenSSL's DES-ECB on random buffers whose lengths put blocks into whole
// passes, into a padded last pass and into the table DES's short rest.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "cipher/des.h"
#include "cipher/des_kernels.h"
#include "des_test_support.h"

namespace veyla::cipher {

void PrintTo(BlockKernel kernel, std::ostream* out) { *out << KernelName(kernel); }

namespace {

using test::BytesOf;
using test::ReverseBitsInEachByte;

class DesKernel : public testing::TestWithParam<BlockKernel> {
 protected:
  void SetUp() override {
    if (!KernelAvailable(GetParam())) {
      GTEST_SKIP() << "this processor cannot run the " << KernelName(GetParam()) << " kernel";
    }
  }

  BlockKernel kernel() const { return GetParam(); }
};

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

struct BufferLength {
  const char* what;
  std::size_t passes;
  std::ptrdiff_t blocksMore;  // blocks after the whole passes, or fewer when negative
  std::size_t tailBytes;      // after the last whole block
};

constexpr BufferLength kLengths[] = {
    {"one block", 0, 1, 0},
    {"too few blocks for a pass, and a tail", 0, std::ptrdiff_t{kMinSlicedBlocks} - 1, 7},
    {"just enough blocks for a padded pass", 0, std::ptrdiff_t{kMinSlicedBlocks}, 0},
    {"one block short of a pass, and a tail", 1, -1, 3},
    {"one pass", 1, 0, 0},
    {"a pass and a rest for the table DES", 1, std::ptrdiff_t{kMinSlicedBlocks} - 1, 1},
    {"three passes and a padded one, and a tail", 3, std::ptrdiff_t{kMinSlicedBlocks}, 5},
};

TEST_P(DesKernel, MatchesOpenSslAndKeepsTheTail) {
  std::mt19937_64 random(1977);
  for (const BufferLength& length : kLengths) {
    for (const CipherDirection direction : {CipherDirection::Encrypt, CipherDirection::Decrypt}) {
      SCOPED_TRACE(testing::Message() << length.what
                                      << (direction == CipherDirection::Encrypt ? ", encrypting"
                                                                                : ", decrypting"));
      const auto blocks = static_cast<std::size_t>(
          static_cast<std::ptrdiff_t>(length.passes * BlocksPerPass(kernel())) + length.blocksMore);
      std::string password(1 + random() % 20, '\0');
      for (char& c : password) c = static_cast<char>(1 + random() % 255);
      std::vector<std::uint8_t> buffer(8 * blocks + length.tailBytes);
      for (auto& b : buffer) b = static_cast<std::uint8_t>(random());
      const std::vector<std::uint8_t> original = buffer;

      ASSERT_TRUE(CryptBlocksWith(kernel(), buffer, password, direction));

      const std::vector<std::uint8_t> reference = test::OpenSslDesEcb(
          ReverseBitsInEachByte(FoldKey(password)), std::span(original).first(8 * blocks),
          direction);
      EXPECT_TRUE(std::equal(reference.begin(), reference.end(), buffer.begin()));
      EXPECT_TRUE(std::equal(original.begin() + static_cast<std::ptrdiff_t>(8 * blocks),
                             original.end(), buffer.begin() + static_cast<std::ptrdiff_t>(8 * blocks)));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, DesKernel, testing::ValuesIn(kBlockKernels),
                         [](const testing::TestParamInfo<BlockKernel>& param) {
                           return std::string(KernelName(param.param));
                         });

TEST(DesKernels, AKernelThisProcessorLacksIsRefusedAndChangesNothing) {
  bool anyMissing = false;
  for (const BlockKernel kernel : kBlockKernels) {
    if (KernelAvailable(kernel)) continue;
    anyMissing = true;
    SCOPED_TRACE(KernelName(kernel));
    std::vector<std::uint8_t> buffer(8 * 1024, 0x5a);
    EXPECT_FALSE(CryptBlocksWith(kernel, buffer, "password", CipherDirection::Encrypt));
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(8 * 1024, 0x5a));
  }
  if (!anyMissing) GTEST_SKIP() << "this processor runs every kernel";
}

}  // namespace
}  // namespace veyla::cipher
