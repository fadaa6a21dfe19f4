// The page's calls into the core. The page's script runs them in a Worker over the chosen
// file, which it reads piece by piece (Module.readAt); only the trailers, what tells a motion
// photo and a block's ciphertext are read, never the picture. Each call leaves its status
// line text and its bytes (the block's next bytes, or the revealed message as UTF-8) for the
// script to take before the next call.
//
// The rules are the handlers' own: the same password choice, the same marker test and block
// fit, the same cipher and the same status texts; the page only appends the block itself.

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <optional>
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

// A hide in progress. The message comes in pieces (UTF-8, its lines ended as a browser's box ends
// them), each stored as GB18030 and encrypted as far as whole DES blocks go, so that only a
// piece or two of it is ever held here: the encrypted bytes go out as they are made, the frame's
// first block at the end (the length word in it is known only then).
struct Hiding {
  Result<Text> typed = Text();
  carrier::HidePassword chosen;
  bool afterCr = false;  // whether the last piece ended in CR
  text::Gb18030FromUtf8Stream stored;
  std::optional<Error> unstorable;  // the message's first character GB18030 cannot carry
  std::uint64_t storedSize = 0;
  ByteString waiting;  // stored bytes not yet encrypted
  std::optional<cipher::FrameEncryptor> encryptor;
  std::string refusal;     // why the block will not be made, once known
  ByteString end;          // the frame's last bytes and the trailer, once the message has ended
  bool ended = false;
};
std::optional<Hiding> hiding;

// The waiting bytes encrypted as far as they fill whole blocks; all of them, the frame's zero
// fill included, when `last`. The frame's length word goes in front of the first piece.
Result<ByteString> EncryptWaiting(Hiding& h, bool last) {
  const std::size_t ready = (h.encryptor ? 0 : cipher::kLengthWordSize) + h.waiting.size();
  // A piece longer than the bytes at hand is how the encryptor learns the end.
  ByteString out(last ? ready / 8 * 8 + 8 : ready / 8 * 8);
  if (out.empty()) return out;
  if (!h.encryptor) {
    h.encryptor.emplace(
        [&h](std::span<std::uint8_t> into) -> Result<std::size_t> {
          const std::size_t count = std::min(into.size(), h.waiting.size());
          std::copy_n(h.waiting.begin(), count, into.begin());
          h.waiting.erase(h.waiting.begin(), h.waiting.begin() + static_cast<std::ptrdiff_t>(count));
          return count;
        },
        std::nullopt, h.chosen.password);
  }
  auto filled = h.encryptor->Next(out);
  if (!filled) return filled.error();
  out.resize(filled.value());
  return out;
}

// A piece with its lines ended as the window ends them: a lone LF (a browser's line end)
// becomes CR LF.
std::string WindowLines(Hiding& h, std::string_view piece) {
  std::string lines;
  lines.reserve(piece.size() + piece.size() / 16);
  for (std::size_t at = 0; at < piece.size();) {
    const std::size_t lf = std::min(piece.find('\n', at), piece.size());
    lines.append(piece.substr(at, lf - at));
    if (lf == piece.size()) break;
    const bool afterCr = lf > 0 ? piece[lf - 1] == '\r' : h.afterCr;
    lines.append(afterCr ? "\n" : "\r\n");
    at = lf + 1;
  }
  if (!piece.empty()) h.afterCr = piece.back() == '\r';
  return lines;
}

void Store(Hiding& h, Result<Text> stored) {
  if (!stored) {
    h.unstorable = stored.error();
    return;
  }
  h.storedSize += stored.value().size();
  const Text& text = stored.value();
  h.waiting.insert(h.waiting.end(), text.begin(), text.end());
}

// The rest of the frame and the trailer once the message has ended, or why there is none (the
// refusals every edge makes, in the same order).
void End(Hiding& h) {
  h.ended = true;
  if (!h.unstorable) Store(h, h.stored.Finish());
  const Result<std::size_t> messageSize =
      h.unstorable ? Result<std::size_t>(*h.unstorable) : static_cast<std::size_t>(h.storedSize);
  if (auto refused = status::HideRefusal(messageSize, h.typed)) {
    h.refusal = std::move(*refused);
    return;
  }
  auto rest = EncryptWaiting(h, true);
  if (!rest) {
    h.refusal = status::HideFailed(rest.error());
    return;
  }
  h.end = std::move(rest).value();
  const auto frame = h.encryptor->FrameLength();
  const auto trailer = carrier::EncodeTrailer({h.chosen.flag, static_cast<std::int32_t>(*frame)});
  h.end.insert(h.end.end(), trailer.begin(), trailer.end());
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

// Hiding, in three steps: the start with the password, each piece of the message (UTF-8) in
// turn, and the end over the chosen file.
EMSCRIPTEN_KEEPALIVE void veyla_hide_start(const char* password) {
  hiding.emplace();
  hiding->typed = text::EncodeGb18030(password);
  hiding->chosen = carrier::ChooseHidePassword(hiding->typed.value_or(Text()));
}

// A piece of the message (UTF-8, with a browser's line ends): 1 with the next encrypted bytes of
// the block as the output (perhaps none yet), 0 once the block will not be made (the rest of the
// message need not come).
EMSCRIPTEN_KEEPALIVE int veyla_hide_piece(const char* piece, std::size_t length) {
  Hiding& h = *hiding;
  if (!h.unstorable && h.refusal.empty()) {
    Store(h, h.stored.Convert(WindowLines(h, {piece, length})));
  }
  if (h.unstorable || !h.refusal.empty()) return Give({});
  // A password that cannot be stored is told at the end, after the message's own refusals.
  if (!h.typed) {
    Give({});
    return 1;
  }
  auto out = EncryptWaiting(h, false);
  if (!out) {
    h.refusal = status::HideFailed(out.error());
    return Give({});
  }
  Give({}, std::move(out).value());
  return 1;
}

// The end: 1 with the block's last bytes (the trailer included) as the output and its first
// block from veyla_hide_first_block, 0 when refused (the status says why). It may be called
// again over the same file, when the page has read an XMP packet the last call asked for.
EMSCRIPTEN_KEEPALIVE int veyla_hide_end(double size) {
  Hiding& h = *hiding;
  if (!h.ended) End(h);
  if (!h.refusal.empty()) return Give(h.refusal);
  auto motion = carrier::FindMotionPhotoUnderBlocks(ChosenFile(), Size(size));
  if (!motion) return Give(status::HideFailed(motion.error()));
  if (motion.value()) return Give(status::kMotionPhotoRefused);
  Give(status::kHidden, h.end);
  return 1;
}

// The frame's first block as it must be in the end (8 bytes), after veyla_hide_end gave 1.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* veyla_hide_first_block() {
  return hiding->encryptor->FirstBlock().data();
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
