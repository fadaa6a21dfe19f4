#include "cli/commands.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "carrier/carrier_file.h"
#include "carrier/hidden_block.h"
#include "carrier/motion_photo.h"
#include "carrier/password_rules.h"
#include "cipher/message_cipher.h"
#include "cli/carrier_access.h"
#include "cli/inputs.h"
#include "platform/file.h"
#include "platform/standard_streams.h"
#include "text/encoding.h"

namespace veyla::cli {

namespace {

// Standard output is where the results go; a failure there is named as such.
Result<void> Print(const Result<void>& written) {
  if (!written) return Concerning(written.error(), "standard output");
  return {};
}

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

Result<ByteString> ReadDecrypted(platform::File& file, const Options& options) {
  auto tail = carrier::ReadTail(file);
  if (!tail) return tail.error();
  if (!carrier::HasMarker(tail.value())) return Error{ErrorKind::NoHiddenMessage};
  const carrier::Trailer trailer = carrier::ParseTrailer(tail.value());
  auto password = ReadPassword(options, trailer);
  if (!password) return password.error();
  // An empty block holds the empty message; any other block yields data or is damaged.
  if (trailer.cipherLength == 0) return ByteString();
  auto ciphertext = carrier::ReadCiphertext(file, trailer.cipherLength);
  if (!ciphertext) return ciphertext.error();
  return cipher::DecryptMessage(std::move(ciphertext).value(), password.value());
}

struct BlockToHide {
  ByteString ciphertext;
  std::int32_t passwordFlag = 0;
};

Result<BlockToHide> Encrypted(const Options& options) {
  auto message = MessageToHide(options);
  if (!message) return message.error();
  if (message.value().empty()) return Error{ErrorKind::EmptyMessage};
  auto typed = TypedPassword(options, /*confirm=*/true);
  if (!typed) return typed.error();
  const carrier::HidePassword password = carrier::ChooseHidePassword(typed.value());
  auto ciphertext = cipher::EncryptMessage(message.value(), password.password);
  if (!ciphertext) return ciphertext.error();
  return BlockToHide{std::move(ciphertext).value(), password.flag};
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
  auto file = platform::File::OpenForReading(path);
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
  auto file = platform::File::OpenForAppending(path);
  if (!file) return ReportFailure(Concerning(file.error(), path));
  if (!options.force) {
    auto motion = IsMotionPhoto(path);
    if (!motion) return ReportFailure(Concerning(motion.error(), path), "the file is unchanged");
    if (motion.value()) {
      platform::WriteStandardError("veyla-cli: " + path + ": " + kMotionPhotoRefusal + "\n");
      return kExitUsage;
    }
  }
  auto block = Encrypted(options);
  if (!block) return ReportFailure(block.error());
  const BlockToHide& b = block.value();
  if (auto repaired = RepairFirst(file.value(), path); !repaired) {
    return ReportFailure(Concerning(repaired.error(), path), "the file is unchanged");
  }
  auto appended =
      carrier::AppendBlock(file.value(), b.ciphertext, b.passwordFlag, WaitAnnounced(path));
  if (!appended) {
    return ReportFailure(Concerning(appended.error(), path), WhatTheFileHolds(appended.error()));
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
  auto data = ReadDecrypted(carrier.value().file, options);
  if (!data) return ReportFailure(Concerning(data.error(), path));
  const auto written = options.raw ? platform::WriteStandardOutput(data.value())
                                   : platform::WriteStandardOutput(
                                         text::Utf8FromGb18030(TextFromBytes(data.value())) + "\n");
  if (auto printed = Print(written); !printed) return ReportFailure(printed.error());
  return kExitSuccess;
}

}  // namespace veyla::cli
