/*
 * Computes a SHA-256 digest in one call through OpenSSL's EVP interface, and throws when the call
 * fails or yields a length other than 32 bytes.
 */
#include "support/sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace veyla::testing {

// OpenSSL's libcrypto.
Sha256Digest Sha256(const ByteString& bytes) {
  Sha256Digest digest{};
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1 ||
      size != digest.size()) {
    throw std::runtime_error("SHA-256 failed");
  }
  return digest;
}

}  // namespace veyla::testing
