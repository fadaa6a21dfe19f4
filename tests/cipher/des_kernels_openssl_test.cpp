// Every block kernel against OpenSSL's DES-ECB on random buffers whose lengths put blocks into
// whole passes, into a padded last pass and into the table DES's short rest, the bytes after
// the last whole block left as they were.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "cipher/des.h"
#include "cipher/des_kernels.h"
#include "des_kernel_params.h"
#include "des_test_support.h"

namespace veyla::cipher {
namespace {

using test::ReverseBitsInEachByte;

using DesKernelAgainstOpenSsl = test::KernelTest;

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

TEST_P(DesKernelAgainstOpenSsl, MatchesOpenSslAndKeepsTheTail) {
  std::mt19937_64 random(1977);
  for (const BufferLength& length : kLengths) {
    for (const CipherDirection direction : {CipherDirection::Encrypt, CipherDirection::Decrypt}) {
      SCOPED_TRACE(testing::Message()
                   << length.what
                   << (direction == CipherDirection::Encrypt ? ", encrypting" : ", decrypting"));
      const auto blocks = static_cast<std::size_t>(
          static_cast<std::ptrdiff_t>(length.passes * BlocksPerPass(kernel())) + length.blocksMore);
      std::string password(1 + random() % 20, '\0');
      for (char& c : password) c = static_cast<char>(1 + random() % 255);
      std::vector<std::uint8_t> buffer(8 * blocks + length.tailBytes);
      for (auto& b : buffer) b = static_cast<std::uint8_t>(random());
      const std::vector<std::uint8_t> original = buffer;

      ASSERT_TRUE(CryptBlocksWith(kernel(), buffer, password, direction));

      const std::vector<std::uint8_t> reference =
          test::OpenSslDesEcb(ReverseBitsInEachByte(FoldKey(password)),
                              std::span(original).first(8 * blocks), direction);
      EXPECT_TRUE(std::equal(reference.begin(), reference.end(), buffer.begin()));
      EXPECT_TRUE(std::equal(original.begin() + static_cast<std::ptrdiff_t>(8 * blocks),
                             original.end(),
                             buffer.begin() + static_cast<std::ptrdiff_t>(8 * blocks)));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, DesKernelAgainstOpenSsl, testing::ValuesIn(kBlockKernels),
                         test::KernelParamName);

}  // namespace
}  // namespace veyla::cipher
