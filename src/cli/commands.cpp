#include "cli/commands.h"
#include "cli/translation.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "app/commands/encrypted_pieces.h"
#include "app/commands/message_operation.h"
#include "carrier/password_rules.h"
#include "cipher/frame_encryptor.h"
#include "cli/carrier_access.h"
#include "cli/inputs.h"
#include "platform/file.h"
#include "platform/file_name.h"
#include "platform/standard_streams.h"
#include "text/encoding.h"

namespace veyla::cli {

namespace {

// Where a read's data goes: standard output, as it is (--raw) or as text, which ends at its
// first zero byte and is converted to UTF-8 piece by piece, beside the decryption.
class DataOutput final : public app::MessageSink {
 public:
  explicit DataOutput(bool raw) : raw_(raw) {}

  bool Shapes() const override { return !raw_; }

  std::span<const std::uint8_t> Shape(std::span<const std::uint8_t> data) override {
    if (textEnded_) return {};
    const void* zero = std::memchr(data.data(), 0, data.size());
    textEnded_ = zero != nullptr;
    const std::string_view text(
        reinterpret_cast<const char*>(data.data()),
        zero ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - data.data())
             : data.size());
    // Two pieces as shown, in turn: one goes out while the next is converted into the other.
    std::string& shown = shown_[turn_];
    turn_ ^= 1;
    shown = converter_.Convert(text, std::move(shown));
    return {reinterpret_cast<const std::uint8_t*>(shown.data()), shown.size()};
  }

  Result<void> Put(std::span<const std::uint8_t> data) override {
    written_ = written_ || !data.empty();
    return WriteOutput(data);
  }

  Result<void> Finish() override {
    if (raw_) return {};
    return WriteOutput(converter_.Finish() + "\n");
  }

  // Whether any of the data has gone out.
  bool Written() const { return written_; }

 private:
  bool raw_;
  bool textEnded_ = false;
  bool written_ = false;
  text::Utf8FromGb18030Stream converter_;
  std::array<std::string, 2> shown_;  // whose memory each piece shown reuses
  std::size_t turn_ = 0;
};

Result<void> ReadDecrypted(platform::File& file, const Text& typed, DataOutput& out) {
  auto trailer = app::LastTrailer(file);
  if (!trailer) return trailer.error();
  if (!trailer.value()) return Error{ErrorKind::NoHiddenMessage};
  auto password =
      app::PasswordToRead(trailer.value()->passwordFlag, [&] { return Result<Text>(typed); });
  if (!password) return password.error();
  return app::ReadMessageInto(file, *trailer.value(), password.value(), out);
}

// What a failed append left in the file, for the end of the failure's line.
std::string WhatTheFileHolds(const Error& error) {
  if (error.undoErrno == 0) return Tr("the file is unchanged");
  return Fill(Tr("cutting it back failed too ({}): the file now ends in {} bytes of an "
                 "incomplete block"),
              {std::strerror(error.undoErrno), std::to_string(error.undoLeft)});
}

// Said on standard error before a hide writes: that it cuts off a torn tail first, or that
// it can leave no record with the file.
app::TailFound SayTailFound(const std::string& path) {
  return [path](const carrier::TailReport& tail) {
    if (tail.state == carrier::TailState::Torn) {
      platform::WriteStandardError(
          Fill(Tr("veyla-cli: {}: cut off the torn tail of an interrupted hide ({} bytes) first\n"),
               {path, std::to_string(tail.size - tail.from)}));
    } else if (tail.state == carrier::TailState::Unrecorded) {
      platform::WriteStandardError(
          Fill(Tr("veyla-cli: {}: notice: no record of this hide can be kept with the file (its "
                  "file system or its attributes refuse one); if this hide is cut short its "
                  "partial block cannot be recognised\n"),
               {path}));
    }
  };
}

// Said when a hide is refused for a motion photo.
constexpr const char* kMotionPhotoRefusal = ToTranslate(
    "a motion photo: phones find its video by counting back from the end of the file, so a "
    "block appended there keeps gallery apps from playing it; nothing was hidden (--force hides "
    "anyway, and veyla-cli strip takes the block off again)");

}  // namespace

ExitStatus RunHide(const Options& options) {
  const std::string& path = options.files.front();
  // The carrier is opened first, so that a file that cannot be written is reported before
  // a message is read from standard input or a password is asked for.
  auto file = platform::File::OpenForAppending(platform::PathFromUtf8(path));
  if (!file) return ReportFailure(Concerning(file.error(), path));
  if (!options.force) {
    auto motion = app::IsMotionPhoto(platform::PathFromUtf8(path));
    if (!motion) {
      return ReportFailure(Concerning(motion.error(), path), Tr("the file is unchanged"));
    }
    if (motion.value()) {
      platform::WriteStandardError("veyla-cli: " + path + ": " + Tr(kMotionPhotoRefusal) + "\n");
      return kExitUsage;
    }
  }
  auto message = OpenMessage(options);
  if (!message) return ReportFailure(message.error());
  auto typed = TypedPassword(options, /*confirm=*/true);
  if (!typed) return ReportFailure(typed.error());
  const carrier::HidePassword password = carrier::ChooseHidePassword(typed.value());
  MessageInput& input = message.value();
  app::EncryptedPieces pieces(
      cipher::FrameEncryptor(std::move(input.read), input.length, password.password), input.name,
      std::move(input.abandon));
  auto appended = app::AppendMessage(file.value(), pieces, password.flag, WaitAnnounced(path),
                                     SayTailFound(path));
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
  // Had before the file is locked, whatever its block needs: a password source that fails is
  // an error on its own, and typing does not keep a hide elsewhere waiting.
  auto typed = TypedPassword(options, /*confirm=*/false);
  if (!typed) return ReportFailure(typed.error());
  const std::string& path = options.files.front();
  auto carrier = OpenForReading({.path = path});
  if (!carrier) return ReportFailure(carrier.error());
  if (carrier.value().tail.state == carrier::TailState::Torn) {
    return ReportFailure(Error{ErrorKind::NoHiddenMessage, 0, {}, path},
                         Fill(Tr("the file ends in the {}"), {Tr(kTornTail)}));
  }
  DataOutput out(options.raw);
  if (auto read = ReadDecrypted(carrier.value().file, typed.value(), out); !read) {
    const Error& error = read.error();
    if (error.detail == kStandardOutput) return ReportFailure(error);
    // Found wrong after part of the data went out: the output is not the whole message.
    return ReportFailure(Concerning(error, path), out.Written()
                                                      ? Tr("what was written to standard "
                                                           "output is incomplete")
                                                      : "");
  }
  return kExitSuccess;
}

}  // namespace veyla::cli
