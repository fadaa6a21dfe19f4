// The page's calls into the core. The page's script runs them in a Worker over the chosen
// file, which it reads piece by piece (Module.readAt); only the trailers, what tells a motion
// photo and a block's ciphertext are read, never the picture. Each call leaves its status
// line text and its bytes (the block to append, or the revealed message as UTF-8) for the
// script to take before the next call.
//
// The rules are the handlers' own: the same password choice, the same marker test and block
// fit, the same cipher and the same status texts; the page only appends the block itself.

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/commands/status_texts.h"
#include "app/shell/control_table.h"
#include "app/web/page_texts.h"
#include "carrier/byte_source.h"
#include "carrier/hidden_block.h"
#include "carrier/motion_photo.h"
#include "carrier/password_rules.h"
#include "cipher/frame_encryptor.h"
#include "cipher/message_cipher.h"
#include "common/byte_string.h"
#include "text/encoding.h"

// clang-format off
EM_JS(double, veyla_read_at, (double offset, std::uint8_t* into, std::size_t size), {
  return Module.readAt(offset, HEAPU8.subarray(into, into + size));
});
// clang-format on

namespace veyla::web {

namespace {

using app::EditBox;
namespace status = app::status;

// What the last call left for the script.
struct Answer {
  std::string status;
  ByteString bytes;
};
Answer answer;

int Give(std::string_view text, ByteString bytes = {}) {
  answer.status = std::string(text);
  answer.bytes = std::move(bytes);
  return 0;
}

// The chosen file, read through the script. A negative count is a read the browser refused
// (the file changed or went away since it was chosen).
carrier::ByteSource ChosenFile() {
  return [](std::uint64_t offset, std::span<std::uint8_t> into) -> Result<std::size_t> {
    const double got = veyla_read_at(static_cast<double>(offset), into.data(), into.size());
    if (got < 0) return Error(ErrorKind::Io, 0, "read");
    return static_cast<std::size_t>(got);
  };
}

// The last 12 bytes of a file of `size` bytes (fewer when it is shorter).
Result<ByteString> Tail(const carrier::ByteSource& read, std::uint64_t size) {
  const std::uint64_t from = size < carrier::kTrailerSize ? 0 : size - carrier::kTrailerSize;
  ByteString tail(static_cast<std::size_t>(size - from));
  auto got = read(from, tail);
  if (!got) return got.error();
  tail.resize(got.value());
  return tail;
}

std::uint64_t Size(double size) { return static_cast<std::uint64_t>(size); }

// How much of a frame is encrypted in one call.
constexpr std::size_t kPiece = 256 * 1024;

// The hidden block for the stored message: its frame encrypted straight into the block, so
// that a long message is held once as text and once as the block, and no more.
Result<ByteString> BlockFor(const Text& stored, const carrier::HidePassword& chosen) {
  const auto frame = cipher::FrameSize(stored.size());
  if (!frame) return Error(ErrorKind::MessageTooLarge);
  ByteString block(*frame + carrier::kTrailerSize);
  std::size_t taken = 0;
  cipher::FrameEncryptor encryptor(
      [&](std::span<std::uint8_t> into) -> Result<std::size_t> {
        const std::size_t count = std::min(into.size(), stored.size() - taken);
        std::copy_n(stored.begin() + static_cast<std::ptrdiff_t>(taken), count, into.begin());
        taken += count;
        return count;
      },
      stored.size(), chosen.password);
  // A piece at a time: the browser compiles a function that is called often to faster code,
  // and one call over a long message would stay in the first, slower one.
  const std::span<std::uint8_t> frameBytes = std::span(block).first(*frame);
  for (std::size_t done = 0; done < frameBytes.size();) {
    auto filled = encryptor.Next(frameBytes.subspan(done, std::min(kPiece, frameBytes.size() - done)));
    if (!filled) return filled.error();
    done += filled.value();
  }
  const auto trailer =
      carrier::EncodeTrailer({chosen.flag, static_cast<std::int32_t>(*frame)});
  std::copy(trailer.begin(), trailer.end(), block.end() - carrier::kTrailerSize);
  return block;
}

}  // namespace

}  // namespace veyla::web

using namespace veyla;
using namespace veyla::web;

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* veyla_status() { return answer.status.c_str(); }
EMSCRIPTEN_KEEPALIVE const std::uint8_t* veyla_output() { return answer.bytes.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t veyla_output_size() { return answer.bytes.size(); }

// Choosing a picture: 1 when the file ends in a trailer, 0 when not, -1 when it cannot be read.
EMSCRIPTEN_KEEPALIVE int veyla_examine(double size) {
  auto tail = Tail(ChosenFile(), Size(size));
  if (!tail) return Give(status::PictureUnreadable(tail.error())) - 1;
  const bool carrier = carrier::HasMarker(tail.value());
  Give(carrier ? status::kCarrierChosen : status::kOrdinaryPicture);
  return carrier ? 1 : 0;
}

// Hiding: 1 with the block to append as the output, 0 when refused (the status says why).
EMSCRIPTEN_KEEPALIVE int veyla_hide(const char* message, const char* password, double size) {
  if (*message == '\0') return Give(status::kNoMessage);
  const auto stored = text::EncodeGb18030(message);
  if (!stored) return Give(status::NotHidden(status::UnstorableText(EditBox::Message)));
  const auto typed = text::EncodeGb18030(password);
  if (!typed) return Give(status::NotHidden(status::UnstorableText(EditBox::HidePassword)));

  auto motion = carrier::FindMotionPhotoUnderBlocks(ChosenFile(), Size(size));
  if (!motion) return Give(status::HideFailed(motion.error()));
  if (motion.value()) return Give(status::kMotionPhotoRefused);

  auto block = BlockFor(stored.value(), carrier::ChooseHidePassword(typed.value()));
  if (!block) return Give(status::HideFailed(block.error()));
  Give(status::kHidden, std::move(block).value());
  return 1;
}

// Reading: 1 with the message (UTF-8) as the output, 0 when none can be shown.
EMSCRIPTEN_KEEPALIVE int veyla_read(const char* password, double size) {
  const carrier::ByteSource read = ChosenFile();
  auto tail = Tail(read, Size(size));
  if (!tail) return Give(status::PictureUnreadable(tail.error()));
  if (!carrier::HasMarker(tail.value())) return Give(status::kNothingHidden);

  const carrier::Trailer trailer = carrier::ParseTrailer(tail.value());
  // A block hidden without a password ignores the box, whatever it holds.
  const auto typed = text::EncodeGb18030(password);
  if (!typed && trailer.passwordFlag != 0) {
    return Give(status::UnstorableText(EditBox::ReadPassword));
  }
  const auto chosen = carrier::ChooseReadPassword(trailer.passwordFlag, typed.value_or({}));
  if (!chosen) return Give(status::kPasswordNeeded);
  // An empty block holds the empty message.
  if (trailer.cipherLength == 0) {
    Give(status::kCarrierChosen);
    return 1;
  }
  // A length that does not fit the file gives no ciphertext, which decrypts to nothing.
  ByteString ciphertext;
  if (const auto start = carrier::BlockStart(trailer, Size(size))) {
    ciphertext.resize(static_cast<std::size_t>(trailer.cipherLength));
    auto got = read(*start, ciphertext);
    if (!got) return Give(status::PictureUnreadable(got.error()));
    ciphertext.resize(got.value());
  }
  const auto message = cipher::DecryptMessage(std::move(ciphertext), *chosen);
  if (!message) return Give(status::kWrongPasswordOrDamaged);
  const std::string shown = text::Utf8FromGb18030(TextUpToZero(TextFromBytes(message.value())));
  Give(status::kCarrierChosen, BytesFromText(shown));
  return 1;
}

// The status text for a block the page could not append: `kind` is an ErrorKind.
EMSCRIPTEN_KEEPALIVE const char* veyla_not_appended(int kind) {
  Give(status::HideFailed(Error(static_cast<ErrorKind>(kind))));
  return veyla_status();
}

// The window's definition for the page's builder, as JSON.
EMSCRIPTEN_KEEPALIVE const char* veyla_window_definition() {
  Give(WindowDefinitionJson());
  return veyla_status();
}

// Encrypts `size` bytes of zeros under `password`, for the page's measurements of the cipher.
EMSCRIPTEN_KEEPALIVE int veyla_encrypt_zeros(double size, const char* password) {
  auto ciphertext = cipher::EncryptMessage(ByteString(static_cast<std::size_t>(size)), password);
  return ciphertext ? 1 : 0;
}

}  // extern "C"
