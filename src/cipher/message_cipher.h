#pragma once
// The message cipher: a ByteString in a length-prefixed, zero-filled frame, encrypted with
// DES-ECB under the key folded from the password.
//
//   frame = L (int32 LE) | data (L bytes) | zero fill up to a multiple of 8
//
// Neither operation reports errors other than by returning the empty ByteString. Inputs are
// never modified; the result is a fresh ByteString.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "common/byte_string.h"
#include "common/error.h"

namespace veyla::cipher {

// The longest data a hidden block can carry: the trailer stores the ciphertext's length as a
// positive signed 32-bit integer, so a frame is at most the largest multiple of 8 up to
// 2^31 - 1 (2147483640 bytes), of which the 4-byte length word takes its share.
inline constexpr std::size_t kLongestMessage =
    std::size_t{std::numeric_limits<std::int32_t>::max()} / 8 * 8 - 4;
static_assert(kLongestMessage == 2'147'483'636);

inline constexpr std::size_t kLengthWordSize = 4;

// The frame size for L data bytes, 8 * ceil((L + 4) / 8); nothing for L = 0 and for L beyond
// kLongestMessage.
std::optional<std::size_t> FrameSize(std::size_t dataLength);

// Whether a decrypted frame of `frameSize` bytes may declare `lengthWord` data bytes: exactly
// the lengths whose frame FrameSize makes `frameSize` bytes long, from max(1, frameSize - 11)
// to frameSize - 4. Computed without overflow for every word and size.
bool LengthWordFits(std::int32_t lengthWord, std::size_t frameSize);

// The encrypted frame, 8 * ceil((L + 4) / 8) bytes; empty for empty data, for data longer than
// kLongestMessage and when the working buffer cannot be had.
ByteString EncryptData(const ByteString& data, std::string_view password);

// The data of a decrypted frame; empty when the ciphertext is empty, not a multiple of 8
// bytes, or its length word is not one EncryptData gives for that frame size, and when the
// working buffer cannot be had.
ByteString DecryptData(const ByteString& ciphertext, std::string_view password);

// The same two with their failures told apart, for callers that tell the user which it was.
// EncryptMessage: ErrorKind::EmptyMessage, ErrorKind::MessageTooLarge (beyond kLongestMessage)
// or ErrorKind::OutOfMemory. DecryptMessage works in the ciphertext it is given, so it needs no
// second buffer; it fails only with ErrorKind::Damaged (the block is damaged or the password
// wrong), for the empty ciphertext too.
Result<ByteString> EncryptMessage(const ByteString& data, std::string_view password);
Result<ByteString> DecryptMessage(ByteString ciphertext, std::string_view password);

}  // namespace veyla::cipher
