#pragma once
// The SHA-256 digest of some bytes, from the system's own library: for a test that a file is
// byte for byte what it was, said as a digest that a message can show.

#include <array>
#include <cstdint>

#include "common/byte_string.h"

namespace veyla::testing {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest Sha256(const ByteString& bytes);

}  // namespace veyla::testing
