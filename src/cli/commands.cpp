#include "cli/commands.h"

#include <cstdint>
#include <string>
#include <utility>

#include "carrier/carrier_file.h"
#include "carrier/hidden_block.h"
#include "carrier/password_rules.h"
#include "cipher/message_cipher.h"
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

// What check says about one file, or why it could not tell.
Result<std::string> CheckOne(const std::string& path) {
  auto file = platform::File::OpenForReading(path);
  if (!file) return Concerning(file.error(), path);
  auto tail = carrier::ReadTail(file.value());
  if (!tail) return Concerning(tail.error(), path);
  if (!carrier::HasMarker(tail.value())) return path + ": no message";
  const bool passwordSet = carrier::ParseTrailer(tail.value()).passwordFlag != 0;
  return path + (passwordSet ? ": message, password set" : ": message, no password");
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
  auto ciphertext = carrier::ReadCiphertext(file, trailer.cipherLength);
  if (!ciphertext) return ciphertext.error();
  ByteString data = cipher::DecryptData(ciphertext.value(), password.value());
  // An empty block decrypts to the empty message; any other block yields data or is damaged.
  if (data.empty() && trailer.cipherLength != 0) return Error{ErrorKind::Damaged};
  return data;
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
  ByteString ciphertext = cipher::EncryptData(message.value(), password.password);
  if (ciphertext.empty()) return Error{ErrorKind::MessageTooLarge};
  return BlockToHide{std::move(ciphertext), password.flag};
}

}  // namespace

ExitStatus RunCheck(const Options& options) {
  ExitStatus status = kExitSuccess;
  for (const std::string& path : options.files) {
    auto line = CheckOne(path);
    if (!line) {
      status = ReportFailure(line.error());
      continue;
    }
    if (auto printed = Print(platform::WriteStandardOutput(line.value() + "\n")); !printed) {
      return ReportFailure(printed.error());
    }
  }
  return status;
}

ExitStatus RunHide(const Options& options) {
  const std::string& path = options.files.front();
  // The carrier is opened first, so that a file that cannot be written is reported before
  // a message is read from standard input or a password is asked for.
  auto file = platform::File::OpenForAppending(path);
  if (!file) return ReportFailure(Concerning(file.error(), path));
  auto block = Encrypted(options);
  if (!block) return ReportFailure(block.error());
  const BlockToHide& b = block.value();
  if (auto appended = carrier::AppendBlock(file.value(), b.ciphertext, b.passwordFlag); !appended) {
    const Error& error = appended.error();
    return ReportFailure(Concerning(error, path),
                         error.undoErrno == 0 ? "the file is unchanged" : "");
  }
  return kExitSuccess;
}

ExitStatus RunRead(const Options& options) {
  const std::string& path = options.files.front();
  auto file = platform::File::OpenForReading(path);
  if (!file) return ReportFailure(Concerning(file.error(), path));
  auto data = ReadDecrypted(file.value(), options);
  if (!data) return ReportFailure(Concerning(data.error(), path));
  const auto written = options.raw ? platform::WriteStandardOutput(data.value())
                                   : platform::WriteStandardOutput(
                                         text::Utf8FromGb18030(TextFromBytes(data.value())) + "\n");
  if (auto printed = Print(written); !printed) return ReportFailure(printed.error());
  return kExitSuccess;
}

}  // namespace veyla::cli
