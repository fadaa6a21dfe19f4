#include "support/sha256.h"

#include <windows.h>
// bcrypt.h needs the types windows.h declares.
#include <bcrypt.h>

#include <algorithm>
#include <cstddef>
#include <stdexcept>

namespace veyla::testing {

namespace {

void Check(NTSTATUS status) {
  if (status < 0) throw std::runtime_error("SHA-256 failed");
}

}  // namespace

// Windows' own cryptography (CNG).
Sha256Digest Sha256(const ByteString& bytes) {
  Sha256Digest digest{};
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  Check(::BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0));
  Check(::BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0));
  // CNG takes no const input and at most a ULONG at a time; the bytes are not changed.
  auto* data = const_cast<std::uint8_t*>(bytes.data());
  for (std::size_t done = 0; done < bytes.size();) {
    const auto count = static_cast<ULONG>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    Check(::BCryptHashData(hash, data + done, count, 0));
    done += count;
  }
  Check(::BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0));
  ::BCryptDestroyHash(hash);
  ::BCryptCloseAlgorithmProvider(algorithm, 0);
  return digest;
}

}  // namespace veyla::testing
