#include "cli/inputs.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "cipher/message_cipher.h"
#include "platform/file.h"
#include "platform/file_name.h"
#include "platform/process_inputs.h"
#include "platform/standard_streams.h"
#include "text/encoding.h"

namespace veyla::cli {

namespace {

constexpr const char* kPasswordVariable = "VEYLA_PASSWORD";
// A password file is read only this far: a device without end (/dev/zero) is refused instead
// of filling the memory.
constexpr std::size_t kPasswordFileLimit = std::size_t{64} << 10;

// Text is stored as GB18030, which takes at least two bytes for every three of UTF-8: UTF-8 of
// more than one and a half times the longest message cannot fit a block either.
constexpr std::size_t kLongestMessageText = cipher::kLongestMessage + cipher::kLongestMessage / 2;

// All the bytes as a string, zero bytes included.
std::string AsText(const ByteString& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

bool IsStandardInput(const std::string& path) {
  return path == "-";
}

// "standard input" or the path, for the words of a message.
std::string NameOfInput(const std::string& path) {
  return IsStandardInput(path) ? "standard input" : path;
}

// "the password in PATH", "the password on standard input".
std::string Source(std::string_view what, const std::string& path) {
  return std::string(what) + (IsStandardInput(path) ? " on " : " in ") + NameOfInput(path);
}

// A file named by an option may be any readable file, pipe or device (process substitution
// passes /dev/fd/N); only carriers must be regular files. More than `limit` bytes is refused
// unread as far as can
// be (ErrorKind::FileTooLarge).
Result<ByteString> ReadInput(const std::string& path, std::size_t limit) {
  auto bytes = IsStandardInput(path)
                   ? platform::ReadStandardInput(limit)
                   : platform::ReadWholeStream(platform::PathFromUtf8(path), limit);
  if (!bytes) return Concerning(bytes.error(), NameOfInput(path));
  return bytes;
}

// A UTF-8 text the user gave, in GB18030. Text that is no UTF-8, or holds a character whose
// GB18030 code would read back as another, is refused: stored, it would not be what was
// meant, and two different passwords could open each other's messages. The error's detail
// says where the text came from and at which byte.
Result<Text> Stored(std::string_view utf8, const std::string& where) {
  auto stored = text::EncodeGb18030(utf8);
  if (!stored) {
    Error error = stored.error();
    error.detail = where + ", " + error.detail;
    return error;
  }
  return stored;
}

// A message that does not fit a block is named as such, whatever stopped it.
Error TooLong(Error error) {
  if (error.kind == ErrorKind::FileTooLarge) error.kind = ErrorKind::MessageTooLarge;
  return error;
}

Result<ByteString> TextMessage(const std::string& path) {
  auto bytes = ReadInput(path, kLongestMessageText);
  if (!bytes) return TooLong(bytes.error());
  auto stored = Stored(AsText(bytes.value()), Source("the message", path));
  if (!stored) return stored.error();
  if (stored.value().size() > cipher::kLongestMessage) {
    return Error{ErrorKind::MessageTooLarge, 0, {}, NameOfInput(path)};
  }
  return BytesFromText(stored.value());
}

// One "\n" or "\r\n" at the end, as echo and editors leave it; a lone "\r" stays.
void StripOneLineBreak(std::string& s) {
  if (!s.ends_with('\n')) return;
  s.pop_back();
  if (s.ends_with('\r')) s.pop_back();
}

// Whatever stopped the asking, the tool has no password from the terminal.
Result<std::string> AskOnce(std::string_view prompt) {
  auto line = platform::ReadSecretLine(prompt);
  if (!line) {
    Error error = line.error();
    error.kind = ErrorKind::NoTerminal;
    return error;
  }
  return line;
}

Result<std::string> AskTerminal(bool confirm) {
  auto first = AskOnce("Password: ");
  if (!first || !confirm) return first;
  auto second = AskOnce("Password again: ");
  if (!second) return second;
  if (second.value() != first.value()) return Error{ErrorKind::PasswordsDiffer};
  return first;
}

Result<std::string> PasswordFromFile(const std::string& path) {
  auto bytes = ReadInput(path, kPasswordFileLimit);
  if (!bytes) return bytes.error();
  std::string text = AsText(bytes.value());
  StripOneLineBreak(text);
  return text;
}

// A password as the user gave it (UTF-8), and where it came from in words; `where` is empty
// when none was given.
struct GivenPassword {
  std::string utf8;
  std::string where;
};

Result<GivenPassword> Given(const Options& options, bool confirm) {
  Result<std::string> utf8 = std::string();
  std::string where;
  switch (options.passwordSource) {
    case PasswordSource::Text:
      utf8 = options.password;
      where = "the password given with --password";
      break;
    case PasswordSource::File:
      utf8 = PasswordFromFile(options.password);
      where = Source("the password", options.password);
      break;
    case PasswordSource::Terminal:
      utf8 = AskTerminal(confirm);
      where = "the password typed";
      break;
    case PasswordSource::Environment:
      if (auto variable = platform::EnvironmentVariable(kPasswordVariable)) {
        utf8 = std::move(*variable);
        where = std::string("the password in ") + kPasswordVariable;
      }
      break;
  }
  if (!utf8) return utf8.error();
  return GivenPassword{std::move(utf8).value(), std::move(where)};
}

}  // namespace

Result<ByteString> MessageToHide(const Options& options) {
  switch (options.messageSource) {
    case MessageSource::Text: {
      auto stored = Stored(options.message, "the message given with --message");
      if (!stored) return stored.error();
      return BytesFromText(stored.value());
    }
    case MessageSource::DataFile: {
      auto data = ReadInput(options.message, cipher::kLongestMessage);
      if (!data) return TooLong(data.error());
      return data;
    }
    case MessageSource::TextFile:
      return TextMessage(options.message);
    case MessageSource::StandardInput:
      break;
  }
  if (platform::StandardInputIsTerminal()) {
    platform::WriteStandardError("Type the message, then " +
                                 std::string(platform::EndOfInputKeys()) +
                                 " on a line of its own:\n");
  }
  return TextMessage("-");
}

namespace {

// A text message read from its file or pipe in pieces and stored (GB18030) as it goes.
class TextPieces {
 public:
  TextPieces(platform::InputStream stream, const std::string& path)
      : stream_(std::move(stream)), path_(path) {}

  void Abandon() { stream_.Abandon(); }

  Result<std::size_t> Read(std::span<std::uint8_t> room) {
    std::size_t filled = 0;
    while (filled < room.size()) {
      if (used_ == stored_.size()) {
        if (ended_) break;
        if (auto more = StoreMore(); !more) return more.error();
        continue;
      }
      const std::size_t count = std::min(room.size() - filled, stored_.size() - used_);
      std::copy_n(stored_.begin() + static_cast<std::ptrdiff_t>(used_), count,
                  room.begin() + static_cast<std::ptrdiff_t>(filled));
      used_ += count;
      filled += count;
    }
    return filled;
  }

 private:
  static constexpr std::size_t kPiece = std::size_t{1} << 20;

  Result<void> StoreMore() {
    if (utf8_.empty()) utf8_.resize(kPiece);
    auto got = stream_.Read(std::span(reinterpret_cast<std::uint8_t*>(utf8_.data()), kPiece));
    if (!got) return Concerning(got.error(), NameOfInput(path_));
    ended_ = got.value() == 0;
    auto stored = ended_ ? encoder_.Finish()
                         : encoder_.Convert(std::string_view(utf8_).substr(0, got.value()));
    if (!stored) {
      Error error = stored.error();
      error.detail = Source("the message", path_) + ", " + error.detail;
      return error;
    }
    stored_ = std::move(stored).value();
    used_ = 0;
    return {};
  }

  platform::InputStream stream_;
  std::string path_;
  std::string utf8_;
  text::Gb18030FromUtf8Stream encoder_;
  Text stored_;
  std::size_t used_ = 0;
  bool ended_ = false;
};

Result<platform::InputStream> OpenInput(const std::string& path) {
  auto opened = IsStandardInput(path)
                    ? Result<platform::InputStream>(platform::InputStream::StandardInput())
                    : platform::InputStream::Open(path);
  if (!opened) return Concerning(opened.error(), NameOfInput(path));
  return opened;
}

// A text file or pipe, streamed. Its size refuses a file that cannot fit unread; how long it
// is stored is known only at its end.
Result<MessageInput> StreamedText(const std::string& path) {
  auto opened = OpenInput(path);
  if (!opened) return opened.error();
  const std::optional<std::uint64_t> size = opened.value().Size();
  if (size && *size > kLongestMessageText) {
    return Error{ErrorKind::MessageTooLarge, 0, {}, NameOfInput(path)};
  }
  if (size && *size == 0) return Error{ErrorKind::EmptyMessage};
  auto pieces = std::make_shared<TextPieces>(std::move(opened).value(), path);
  auto read = [pieces](std::span<std::uint8_t> room) { return pieces->Read(room); };
  return MessageInput{std::move(read), std::nullopt, NameOfInput(path),
                      [pieces] { pieces->Abandon(); }};
}

// A message gathered whole first (--message, or typed on the terminal), then handed out.
Result<MessageInput> GatheredMessage(const Options& options) {
  auto message = MessageToHide(options);
  if (!message) return message.error();
  if (message.value().empty()) return Error{ErrorKind::EmptyMessage};
  auto bytes = std::make_shared<ByteString>(std::move(message).value());
  const std::size_t length = bytes->size();
  std::size_t at = 0;
  auto read = [bytes, at](std::span<std::uint8_t> buffer) mutable -> Result<std::size_t> {
    const std::size_t count = std::min(buffer.size(), bytes->size() - at);
    std::copy_n(bytes->begin() + static_cast<std::ptrdiff_t>(at), count, buffer.begin());
    at += count;
    return count;
  };
  return MessageInput{std::move(read), length, "the message", {}};
}

// A data file or pipe, streamed; a regular file's size is its length.
Result<MessageInput> StreamedData(const std::string& path) {
  auto opened = OpenInput(path);
  if (!opened) return opened.error();
  const std::optional<std::uint64_t> size = opened.value().Size();
  if (size && *size > cipher::kLongestMessage) {
    return Error{ErrorKind::MessageTooLarge, 0, {}, NameOfInput(path)};
  }
  if (size && *size == 0) return Error{ErrorKind::EmptyMessage};
  auto stream = std::make_shared<platform::InputStream>(std::move(opened).value());
  auto read = [stream](std::span<std::uint8_t> buffer) { return stream->Read(buffer); };
  std::optional<std::size_t> length;
  if (size) length = static_cast<std::size_t>(*size);
  return MessageInput{std::move(read), length, NameOfInput(path), [stream] { stream->Abandon(); }};
}

}  // namespace

Result<MessageInput> OpenMessage(const Options& options) {
  // What is typed on the terminal is gathered before the carrier is locked: nobody waits on a
  // user who types.
  const bool fromStandardInput =
      options.messageSource == MessageSource::StandardInput ||
      (options.messageSource != MessageSource::Text && IsStandardInput(options.message));
  if (options.messageSource == MessageSource::Text ||
      (fromStandardInput && platform::StandardInputIsTerminal())) {
    return GatheredMessage(options);
  }
  switch (options.messageSource) {
    case MessageSource::DataFile:
      return StreamedData(options.message);
    case MessageSource::TextFile:
      return StreamedText(options.message);
    default:
      return StreamedText("-");
  }
}

Result<Text> TypedPassword(const Options& options, bool confirm) {
  auto given = Given(options, confirm);
  if (!given) return given.error();
  const GivenPassword& password = given.value();
  // A source that was named but gave nothing is a mistake (an empty file, a substitution
  // that failed), never a wish for the public default password.
  if (!password.where.empty() && password.utf8.empty()) {
    return Error{ErrorKind::Usage, 0, {}, password.where + " is empty"};
  }
  return Stored(password.utf8, password.where);
}

}  // namespace veyla::cli
