// Published DES known answers (des_known_answers.h), run with each key byte's bit order reversed
// (this system reads key bits least significant first).

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cipher/des.h"
#include "des_known_answers.h"
#include "des_test_support.h"

namespace veyla::cipher {
namespace {

using test::BytesOf;
using test::ReverseBitsInEachByte;

TEST(DesKnownAnswer, EncryptsAndDecryptsThePublishedBlocks) {
  for (const test::KnownAnswer& v : test::PublishedKnownAnswers()) {
    SCOPED_TRACE(v.source);
    const DesKey key = ReverseBitsInEachByte(BytesOf(v.key));

    test::Block block = BytesOf(v.plaintext);
    TransformBlock(MakeKeySchedule(key, CipherDirection::Encrypt), block);
    EXPECT_EQ(block, BytesOf(v.ciphertext));

    block = BytesOf(v.ciphertext);
    TransformBlock(MakeKeySchedule(key, CipherDirection::Decrypt), block);
    EXPECT_EQ(block, BytesOf(v.plaintext));
  }
}

// The FIPS 81 message through the whole path: a password whose bytes are the reversed key,
// folded, and three blocks in one buffer.
TEST(DesKnownAnswer, CryptBlocksEncryptsTheFips81Message) {
  const DesKey key = ReverseBitsInEachByte(BytesOf(0x0123456789ABCDEF));
  const std::string password(key.begin(), key.end());
  const std::string message = "Now is the time for all ";
  std::vector<std::uint8_t> buffer(message.begin(), message.end());

  CryptBlocks(buffer, password, CipherDirection::Encrypt);

  std::vector<std::uint8_t> expected;
  for (const std::uint64_t block :
       std::array<std::uint64_t, 3>{0x3FA40E8A984D4815, 0x6A271787AB8883F9, 0x893D51EC4B563B53}) {
    const test::Block bytes = BytesOf(block);
    expected.insert(expected.end(), bytes.begin(), bytes.end());
  }
  EXPECT_EQ(buffer, expected);

  CryptBlocks(buffer, password, CipherDirection::Decrypt);
  EXPECT_EQ(buffer, std::vector<std::uint8_t>(message.begin(), message.end()));
}

}  // namespace
}  // namespace veyla::cipher
