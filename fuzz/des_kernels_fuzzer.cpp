// Every block kernel this processor runs against the table DES, block by block. The first byte
// gives the password's length (mod 32), the password follows, then a byte whose lowest bit picks
// decryption and whose other bits repeat the rest: the buffer is the rest written 1 + (byte >> 1)
// times, the copy numbered c with every byte XORed with c (so copies differ), up to 16 KiB. That
// reaches whole passes of every kernel, padded passes and the table DES's short rest.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "cipher/des.h"
#include "cipher/des_kernels.h"

namespace {

using veyla::cipher::CipherDirection;

constexpr std::size_t kMaxBuffer = std::size_t{1} << 14;

std::vector<std::uint8_t> RepeatedCopies(std::span<const std::uint8_t> rest, std::size_t copies) {
  std::vector<std::uint8_t> buffer;
  if (rest.empty()) return buffer;
  copies = std::min(copies, std::max<std::size_t>(1, kMaxBuffer / rest.size()));
  for (std::size_t c = 0; c < copies; ++c) {
    for (const std::uint8_t b : rest) buffer.push_back(static_cast<std::uint8_t>(b ^ c));
  }
  return buffer;
}

// The reference: the table DES one block at a time, the bytes after the last whole block left.
std::vector<std::uint8_t> TableDes(std::vector<std::uint8_t> buffer, std::string_view password,
                                   CipherDirection direction) {
  const veyla::cipher::KeySchedule schedule =
      veyla::cipher::MakeKeySchedule(veyla::cipher::FoldKey(password), direction);
  for (std::size_t at = 0; buffer.size() - at >= 8; at += 8) {
    veyla::cipher::TransformBlock(schedule, std::span(buffer).subspan(at).first<8>());
  }
  return buffer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  if (input.empty()) return 0;
  const std::size_t passwordLength = std::min<std::size_t>(input[0] % 32, input.size() - 1);
  const std::string_view password(reinterpret_cast<const char*>(input.data() + 1), passwordLength);
  const std::span<const std::uint8_t> afterPassword = input.subspan(1 + passwordLength);
  if (afterPassword.empty()) return 0;
  const std::uint8_t control = afterPassword[0];
  const CipherDirection direction =
      (control & 1U) != 0 ? CipherDirection::Decrypt : CipherDirection::Encrypt;

  const std::vector<std::uint8_t> original =
      RepeatedCopies(afterPassword.subspan(1), 1 + (control >> 1U));
  const std::vector<std::uint8_t> expected = TableDes(original, password, direction);

  for (const veyla::cipher::BlockKernel kernel : veyla::cipher::kBlockKernels) {
    std::vector<std::uint8_t> buffer = original;
    if (!veyla::cipher::CryptBlocksWith(kernel, buffer, password, direction)) {
      if (buffer != original) __builtin_trap();
      continue;
    }
    if (buffer != expected) __builtin_trap();
  }
  std::vector<std::uint8_t> buffer = original;
  veyla::cipher::CryptBlocks(buffer, password, direction);
  if (buffer != expected) __builtin_trap();
  return 0;
}
