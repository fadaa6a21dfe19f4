#include "cipher/message_cipher.h"

#include <array>
#include <cstdint>
#include <new>
#include <span>
#include <utility>

#include "cipher/des.h"
#include "common/bytes.h"

namespace veyla::cipher {

std::optional<std::size_t> FrameSize(std::size_t dataLength) {
  if (dataLength == 0 || dataLength > kLongestMessage) return std::nullopt;
  return (dataLength + kLengthWordSize + 7) / 8 * 8;
}

bool LengthWordFits(std::int32_t lengthWord, std::size_t frameSize) {
  // The three tests in the order the frame format defines them; after the first, the word is
  // positive and is compared as a 64-bit count so that adding to it cannot overflow.
  if (lengthWord <= 0) return false;
  const auto length = static_cast<std::uint64_t>(lengthWord);
  if (length + 12 <= frameSize) return false;  // more than seven fill bytes
  return length + kLengthWordSize <= frameSize;
}

Result<ByteString> EncryptMessage(const ByteString& data, std::string_view password) {
  if (data.empty()) return Error{ErrorKind::EmptyMessage};
  const std::optional<std::size_t> frameSize = FrameSize(data.size());
  if (!frameSize) return Error{ErrorKind::MessageTooLarge};
  std::array<std::uint8_t, kLengthWordSize> lengthWord{};
  StoreLeInt32(lengthWord, static_cast<std::int32_t>(data.size()));
  ByteString frame;
  try {
    frame.reserve(*frameSize);
  } catch (const std::bad_alloc&) {
    return Error{ErrorKind::OutOfMemory};
  }
  frame.insert(frame.end(), lengthWord.begin(), lengthWord.end());
  frame.insert(frame.end(), data.begin(), data.end());
  frame.resize(*frameSize, 0);
  CryptBlocks(frame, password, CipherDirection::Encrypt);
  return frame;
}

Result<ByteString> DecryptMessage(ByteString ciphertext, std::string_view password) {
  if (ciphertext.empty() || ciphertext.size() % 8 != 0) return Error{ErrorKind::Damaged};
  ByteString& frame = ciphertext;
  CryptBlocks(frame, password, CipherDirection::Decrypt);
  const std::int32_t length = LoadLeInt32(std::span(frame).first<kLengthWordSize>());
  if (!LengthWordFits(length, frame.size())) return Error{ErrorKind::Damaged};
  // The fill after the data is not examined.
  frame.erase(frame.begin(), frame.begin() + kLengthWordSize);
  frame.resize(static_cast<std::size_t>(length));
  return std::move(frame);
}

ByteString EncryptData(const ByteString& data, std::string_view password) {
  return EncryptMessage(data, password).value_or(ByteString());
}

ByteString DecryptData(const ByteString& ciphertext, std::string_view password) {
  if (ciphertext.empty() || ciphertext.size() % 8 != 0) return {};
  ByteString frame;
  try {
    frame = ciphertext;
  } catch (const std::bad_alloc&) {
    return {};  // no working buffer: the cipher's one way of failing
  }
  return DecryptMessage(std::move(frame), password).value_or(ByteString());
}

}  // namespace veyla::cipher
