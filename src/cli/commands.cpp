#include "cli/commands.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "carrier/carrier_file.h"
#include "carrier/hidden_block.h"
#include "carrier/motion_photo.h"
#include "carrier/password_rules.h"
#include "cipher/des.h"
#include "cipher/frame_encryptor.h"
#include "cipher/message_cipher.h"
#include "cipher/message_frame.h"
#include "cli/carrier_access.h"
#include "cli/encrypted_pieces.h"
#include "cli/inputs.h"
#include "common/bytes.h"
#include "platform/file.h"
#include "platform/file_name.h"
#include "platform/standard_streams.h"
#include "text/encoding.h"

namespace veyla::cli {

namespace {

// The password a read of `trailer`'s block decrypts with. The default password needs nothing
// from the user: a flag of 0 asks for nothing.
Result<Text> ReadPassword(const Options& options, const carrier::Trailer& trailer) {
  Text typed;
  if (trailer.passwordFlag != 0) {
    auto given = TypedPassword(options, /*confirm=*/false);
    if (!given) return given.error();
    typed = std::move(given).value();
  }
  auto password = carrier::ChooseReadPassword(trailer.passwordFlag, typed);
  if (!password) return Error{ErrorKind::PasswordNeeded};
  return std::move(*password);
}

// Where a read's data goes: standard output, as it is (--raw) or as text, which ends at its
// first zero byte and is converted to UTF-8 piece by piece.
class DataOutput {
 public:
  explicit DataOutput(bool raw) : raw_(raw) {}

  Result<void> Put(std::span<const std::uint8_t> data) {
    written_ = written_ || !data.empty();
    if (raw_) return platform::WriteStandardOutput(data);
    if (textEnded_) return {};
    const auto zero = std::find(data.begin(), data.end(), std::uint8_t{0});
    textEnded_ = zero != data.end();
    const std::string_view text(reinterpret_cast<const char*>(data.data()),
                                static_cast<std::size_t>(zero - data.begin()));
    return platform::WriteStandardOutput(converter_.Convert(text));
  }

  Result<void> Finish() {
    if (raw_) return {};
    return platform::WriteStandardOutput(converter_.Finish() + "\n");
  }

  // Whether any of the data has gone out.
  bool Written() const { return written_; }

 private:
  bool raw_;
  bool textEnded_ = false;
  bool written_ = false;
  text::Utf8FromGb18030Stream converter_;
};

// The size of the pieces a read decrypts and writes at a time.
constexpr std::size_t kReadPiece = std::size_t{4} << 20;

// Decrypts the ciphertext of `length` bytes at `offset` piece by piece into `out`. The length
// word in the first block is the one thing a damaged block or a wrong password can be found
// by: it is checked before anything is written. Damage further on is not detectable (the
// format has no checksum) and gives garbled bytes, as it always has.
Result<void> DecryptInto(platform::File& file, std::uint64_t offset, std::size_t length,
                         const Text& password, DataOutput& out) {
  ByteString piece(std::min(length, kReadPiece));
  std::size_t dataLeft = 0;
  for (std::size_t done = 0; done < length;) {
    const std::span<std::uint8_t> room =
        std::span(piece).first(std::min(length - done, piece.size()));
    auto got = file.ReadAt(offset + done, room);
    if (!got) return got.error();
    // The reader's lock keeps hides away; only a program that ignores it can shorten the file.
    if (got.value() != room.size()) return Error{ErrorKind::Damaged};
    cipher::CryptBlocks(room, password, cipher::CipherDirection::Decrypt);
    std::span<const std::uint8_t> data = room;
    if (done == 0) {
      const std::int32_t word = LoadLeInt32(room.first<4>());
      if (!cipher::LengthWordFits(word, length)) return Error{ErrorKind::Damaged};
      dataLeft = static_cast<std::size_t>(word);
      data = data.subspan(4);
    }
    data = data.first(std::min(data.size(), dataLeft));
    if (auto put = out.Put(data); !put) return Concerning(put.error(), "standard output");
    dataLeft -= data.size();
    done += room.size();
  }
  if (auto finished = out.Finish(); !finished)
    return Concerning(finished.error(), "standard output");
  return {};
}

Result<void> ReadDecrypted(platform::File& file, const Options& options, DataOutput& out) {
  auto tail = carrier::ReadTail(file);
  if (!tail) return tail.error();
  if (!carrier::HasMarker(tail.value())) return Error{ErrorKind::NoHiddenMessage};
  const carrier::Trailer trailer = carrier::ParseTrailer(tail.value());
  auto password = ReadPassword(options, trailer);
  if (!password) return password.error();
  // An empty block holds the empty message; any other block yields data or is damaged.
  if (trailer.cipherLength == 0) {
    if (auto finished = out.Finish(); !finished)
      return Concerning(finished.error(), "standard output");
    return {};
  }
  auto size = file.Size();
  if (!size) return size.error();
  const auto length = static_cast<std::uint64_t>(trailer.cipherLength);
  if (trailer.cipherLength < 0 || length % 8 != 0 ||
      length + carrier::kTrailerSize > size.value()) {
    return Error{ErrorKind::Damaged};
  }
  return DecryptInto(file, size.value() - carrier::kTrailerSize - length,
                     static_cast<std::size_t>(length), password.value(), out);
}

// What a failed append left in the file, for the end of the failure's line.
std::string WhatTheFileHolds(const Error& error) {
  if (error.undoErrno == 0) return "the file is unchanged";
  return std::string("cutting it back failed too (") + std::strerror(error.undoErrno) +
         "): the file now ends in " + std::to_string(error.undoLeft) +
         " bytes of an incomplete block";
}

// Cuts off a torn tail an interrupted hide left before the new block goes behind it, and says
// so on standard error.
Result<void> RepairFirst(platform::File& file, const std::string& path) {
  auto repaired = carrier::RepairTail(file, WaitAnnounced(path));
  if (!repaired) return repaired.error();
  const carrier::TailReport& tail = repaired.value();
  if (tail.state == carrier::TailState::Torn) {
    platform::WriteStandardError("veyla-cli: " + path +
                                 ": cut off the torn tail of an interrupted hide (" +
                                 std::to_string(tail.size - tail.from) + " bytes) first\n");
  }
  return {};
}

// Whether the picture at `path` is a motion photo. A file the user may only write cannot be
// looked at, and counts as none: it is hidden into as before.
Result<bool> IsMotionPhoto(const std::string& path) {
  auto file = platform::File::OpenForReading(platform::PathFromUtf8(path));
  if (!file) {
    if (file.error().kind == ErrorKind::PermissionDenied) return false;
    return file.error();
  }
  auto size = file.value().Size();
  if (!size) return size.error();
  auto motion = carrier::FindMotionPhotoUnderBlocks(file.value(), size.value());
  if (!motion) return motion.error();
  return motion.value().has_value();
}

// Said when a hide is refused for a motion photo.
constexpr const char* kMotionPhotoRefusal =
    "a motion photo: phones find its video by counting back from the end of the file, so a "
    "block appended there keeps gallery apps from playing it; nothing was hidden (--force hides "
    "anyway, and veyla-cli strip takes the block off again)";

}  // namespace

ExitStatus RunHide(const Options& options) {
  const std::string& path = options.files.front();
  // The carrier is opened first, so that a file that cannot be written is reported before
  // a message is read from standard input or a password is asked for.
  auto file = platform::File::OpenForAppending(platform::PathFromUtf8(path));
  if (!file) return ReportFailure(Concerning(file.error(), path));
  if (!options.force) {
    auto motion = IsMotionPhoto(path);
    if (!motion) return ReportFailure(Concerning(motion.error(), path), "the file is unchanged");
    if (motion.value()) {
      platform::WriteStandardError("veyla-cli: " + path + ": " + kMotionPhotoRefusal + "\n");
      return kExitUsage;
    }
  }
  auto message = OpenMessage(options);
  if (!message) return ReportFailure(message.error());
  auto typed = TypedPassword(options, /*confirm=*/true);
  if (!typed) return ReportFailure(typed.error());
  const carrier::HidePassword password = carrier::ChooseHidePassword(typed.value());
  MessageInput& input = message.value();
  EncryptedPieces pieces(
      cipher::FrameEncryptor(std::move(input.read), input.length, password.password), input.name,
      std::move(input.abandon));
  if (auto repaired = RepairFirst(file.value(), path); !repaired) {
    return ReportFailure(Concerning(repaired.error(), path), "the file is unchanged");
  }
  auto appended =
      carrier::AppendStreamedBlock(file.value(), pieces, password.flag, WaitAnnounced(path));
  if (!appended) {
    const Error& error = appended.error();
    // The refusals of the message say themselves that nothing was hidden.
    const bool saysSo =
        error.kind == ErrorKind::EmptyMessage || error.kind == ErrorKind::MessageTooLarge;
    return ReportFailure(Concerning(error, path), saysSo ? "" : WhatTheFileHolds(error));
  }
  return kExitSuccess;
}

ExitStatus RunRead(const Options& options) {
  const std::string& path = options.files.front();
  auto carrier = OpenForReading(path);
  if (!carrier) return ReportFailure(carrier.error());
  if (carrier.value().tail.state == carrier::TailState::Torn) {
    return ReportFailure(Error{ErrorKind::NoHiddenMessage, 0, {}, path},
                         std::string("the file ends in the ") + kTornTail);
  }
  DataOutput out(options.raw);
  if (auto read = ReadDecrypted(carrier.value().file, options, out); !read) {
    const Error& error = read.error();
    if (error.detail == "standard output") return ReportFailure(error);
    // Found wrong after part of the data went out: the output is not the whole message.
    return ReportFailure(Concerning(error, path), out.Written()
                                                      ? "what was written to standard output "
                                                        "is incomplete"
                                                      : "");
  }
  return kExitSuccess;
}

}  // namespace veyla::cli
