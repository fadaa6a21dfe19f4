#pragma once
// Carrier contents built by hand for the command-line tests: a few bytes standing for the
// picture, and blocks as the window and veyla-cli append them.

#include <initializer_list>
#include <string_view>

#include "carrier/hidden_block.h"
#include "cipher/message_cipher.h"
#include "common/byte_string.h"

namespace veyla::testing {

inline const ByteString kPictureBytes = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J',
                                         'F',  'I',  'F',  0,    0xFF, 0xD9};

inline ByteString Join(std::initializer_list<ByteString> parts) {
  ByteString all;
  for (const ByteString& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

inline ByteString Prefix(const ByteString& bytes, std::size_t n) {
  return ByteString(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
}

// The block a hide appends for the message bytes under `password` with `flag`.
inline ByteString HiddenBlock(const ByteString& message, std::string_view password = "kvb",
                              std::int32_t flag = 0) {
  return carrier::EncodeBlock(cipher::EncryptData(message, password), flag);
}

}  // namespace veyla::testing
