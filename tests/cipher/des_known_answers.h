#pragma once
// Published DES known answers shared by the cipher tests, with the standard's key bit order.

#include <cstdint>
#include <span>
#include <string>

#include "cipher/des.h"

namespace veyla::cipher::test {

struct KnownAnswer {
  const char* source;
  std::uint64_t key;  // in the standard's key bit order
  std::uint64_t plaintext;
  std::uint64_t ciphertext;
};

// NIST SP 800-17 Tables B.1 to B.4 (samples of each) and the FIPS 81 ECB example. No key has a
// zero byte, so each can be given as a password (PasswordOf).
std::span<const KnownAnswer> PublishedKnownAnswers();

// The password that folds into `key`: its eight bytes. Throws for a key with a zero byte, which
// would end the password early.
std::string PasswordOf(const DesKey& key);

}  // namespace veyla::cipher::test
