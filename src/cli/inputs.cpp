#include "cli/inputs.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "cipher/message_cipher.h"
#include "cli/translation.h"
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

bool IsStandardInput(const std::string& path) {
  return path == "-";
}

// "standard input" or the path, for the words of a message.
std::string NameOfInput(const std::string& path) {
  return IsStandardInput(path) ? Tr("standard input") : path;
}

// Where a text came from in words: `inFile` with the path in it, or `onStandardInput`.
std::string Source(const char* inFile, const char* onStandardInput, const std::string& path) {
  return IsStandardInput(path) ? Tr(onStandardInput) : Fill(Tr(inFile), {path});
}

constexpr const char* kMessageIn = ToTranslate("the message in {}");
constexpr const char* kMessageOnStandardInput = ToTranslate("the message on standard input");
constexpr const char* kPasswordIn = ToTranslate("the password in {}");
constexpr const char* kPasswordOnStandardInput = ToTranslate("the password on standard input");

// The converters name the refused character's place in English ("UTF-8 text at byte 7"); the
// same words in the user's language.
std::string PlaceInUsersLanguage(std::string_view place) {
  constexpr std::string_view kAtByte = " text at byte ";
  const std::size_t at = place.find(kAtByte);
  if (at == std::string_view::npos) return std::string(place);
  return Fill(Tr("{} text at byte {}"), {place.substr(0, at), place.substr(at + kAtByte.size())});
}

// Text stored (GB18030) from `where`; a refusal's detail says where the text came from, then
// at which byte.
Result<Text> From(const std::string& where, Result<Text> stored) {
  if (stored) return stored;
  Error error = stored.error();
  error.detail = where + ", " + PlaceInUsersLanguage(error.detail);
  return error;
}

// A UTF-8 text the user gave, in GB18030. Text that is no UTF-8, or holds a character whose
// GB18030 code would read back as another, is refused: stored, it would not be what was
// meant, and two different passwords could open each other's messages.
Result<Text> Stored(std::string_view utf8, const std::string& where) {
  return From(where, text::EncodeGb18030(utf8));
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
  auto first = AskOnce(Tr("Password: "));
  if (!first || !confirm) return first;
  auto second = AskOnce(Tr("Password again: "));
  if (!second) return second;
  if (second.value() != first.value()) return Error{ErrorKind::PasswordsDiffer};
  return first;
}

// A password file may be any readable file, pipe or device (process substitution passes
// /dev/fd/N); only carriers must be regular files.
Result<std::string> PasswordFromFile(const std::string& path) {
  auto bytes = IsStandardInput(path)
                   ? platform::ReadStandardInput(kPasswordFileLimit)
                   : platform::ReadWholeStream(platform::PathFromUtf8(path), kPasswordFileLimit);
  if (!bytes) return Concerning(bytes.error(), NameOfInput(path));
  std::string text(bytes.value().begin(), bytes.value().end());  // zero bytes included
  StripOneLineBreak(text);
  return text;
}

// Copies what `bytes` holds after `used` into `room`, as far as it fits, and moves `used` on.
template <class Bytes>
std::size_t CopyOut(const Bytes& bytes, std::size_t& used, std::span<std::uint8_t> room) {
  const std::size_t count = std::min(room.size(), bytes.size() - used);
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(used), count, room.begin());
  used += count;
  return count;
}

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
      filled += CopyOut(stored_, used_, room.subspan(filled));
    }
    return filled;
  }

 private:
  // Small beside the pieces the encryptor fills, so that text costs little more memory than
  // bytes; large enough that the calls per piece cost nothing.
  static constexpr std::size_t kPiece = std::size_t{256} << 10;

  Result<void> StoreMore() {
    if (utf8_.empty()) utf8_.resize(kPiece);
    auto got = stream_.Read(std::span(reinterpret_cast<std::uint8_t*>(utf8_.data()), kPiece));
    if (!got) return Concerning(got.error(), NameOfInput(path_));
    ended_ = got.value() == 0;
    auto stored = From(Source(kMessageIn, kMessageOnStandardInput, path_),
                       ended_ ? encoder_.Finish()
                              : encoder_.Convert(std::string_view(utf8_).substr(0, got.value()),
                                                 std::move(stored_)));
    if (!stored) return stored.error();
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

// The message's file or pipe, opened. A regular file's size refuses unread one that cannot be
// more than `limit` bytes, and one that is empty.
Result<platform::InputStream> OpenInput(const std::string& path, std::uint64_t limit) {
  auto opened = IsStandardInput(path)
                    ? Result<platform::InputStream>(platform::InputStream::StandardInput())
                    : platform::InputStream::Open(path);
  if (!opened) return Concerning(opened.error(), NameOfInput(path));
  const std::optional<std::uint64_t> size = opened.value().Size();
  if (size && *size > limit) return Error{ErrorKind::MessageTooLarge, 0, {}, NameOfInput(path)};
  if (size && *size == 0) return Error{ErrorKind::EmptyMessage};
  return opened;
}

// A text file or pipe, streamed: how long it is stored is known only at its end.
Result<MessageInput> StreamedText(const std::string& path) {
  auto opened = OpenInput(path, kLongestMessageText);
  if (!opened) return opened.error();
  auto pieces = std::make_shared<TextPieces>(std::move(opened).value(), path);
  auto read = [pieces](std::span<std::uint8_t> room) { return pieces->Read(room); };
  return MessageInput{std::move(read), std::nullopt, NameOfInput(path),
                      [pieces] { pieces->Abandon(); }};
}

// A data file or pipe, streamed; a regular file's size is its length.
Result<MessageInput> StreamedData(const std::string& path) {
  auto opened = OpenInput(path, cipher::kLongestMessage);
  if (!opened) return opened.error();
  std::optional<std::size_t> length;
  if (const auto size = opened.value().Size()) length = static_cast<std::size_t>(*size);
  auto stream = std::make_shared<platform::InputStream>(std::move(opened).value());
  auto read = [stream](std::span<std::uint8_t> buffer) { return stream->Read(buffer); };
  return MessageInput{std::move(read), length, NameOfInput(path), [stream] { stream->Abandon(); }};
}

// A message gathered whole first, then handed out.
Result<MessageInput> Gathered(ByteString message) {
  if (message.empty()) return Error{ErrorKind::EmptyMessage};
  auto bytes = std::make_shared<ByteString>(std::move(message));
  auto read = [bytes, used = std::size_t{0}](std::span<std::uint8_t> room) mutable {
    return Result<std::size_t>(CopyOut(*bytes, used, room));
  };
  return MessageInput{std::move(read), bytes->size(), Tr("the message"), {}};
}

// What is typed on the terminal, gathered whole: the console gives it only to a read of
// standard input as a whole.
Result<ByteString> TypedMessage(bool data) {
  auto typed = platform::ReadStandardInput(data ? cipher::kLongestMessage : kLongestMessageText);
  if (!typed) {
    // A message that does not fit a block is named as such, whatever stopped it.
    Error error = Concerning(typed.error(), NameOfInput("-"));
    if (error.kind == ErrorKind::FileTooLarge) error.kind = ErrorKind::MessageTooLarge;
    return error;
  }
  if (data) return typed;
  const std::string utf8(typed.value().begin(), typed.value().end());
  auto stored = Stored(utf8, Source(kMessageIn, kMessageOnStandardInput, "-"));
  if (!stored) return stored.error();
  if (stored.value().size() > cipher::kLongestMessage) {
    return Error{ErrorKind::MessageTooLarge, 0, {}, NameOfInput("-")};
  }
  return BytesFromText(stored.value());
}

}  // namespace

Result<MessageInput> OpenMessage(const Options& options) {
  if (options.messageSource == MessageSource::Text) {
    auto stored = Stored(options.message, Tr("the message given with --message"));
    if (!stored) return stored.error();
    return Gathered(BytesFromText(stored.value()));
  }
  const bool data = options.messageSource == MessageSource::DataFile;
  const std::string path =
      options.messageSource == MessageSource::StandardInput ? "-" : options.message;
  if (!IsStandardInput(path) || !platform::StandardInputIsTerminal()) {
    return data ? StreamedData(path) : StreamedText(path);
  }
  // What is typed on the terminal is gathered before the carrier is locked: nobody waits on a
  // user who types.
  if (options.messageSource == MessageSource::StandardInput) {
    platform::WriteStandardError(Fill(Tr("Type the message, then {} on a line of its own:\n"),
                                      {platform::EndOfInputKeys()}));
  }
  auto typed = TypedMessage(data);
  if (!typed) return typed.error();
  return Gathered(std::move(typed).value());
}

Result<Text> TypedPassword(const Options& options, bool confirm) {
  // The password as the user gave it (UTF-8), and where it came from in words; `where` stays
  // empty when none was given.
  Result<std::string> utf8 = std::string();
  std::string where;
  switch (options.passwordSource) {
    case PasswordSource::Text:
      utf8 = options.password;
      where = Tr("the password given with --password");
      break;
    case PasswordSource::File:
      utf8 = PasswordFromFile(options.password);
      where = Source(kPasswordIn, kPasswordOnStandardInput, options.password);
      break;
    case PasswordSource::Terminal:
      utf8 = AskTerminal(confirm);
      where = Tr("the password typed");
      break;
    case PasswordSource::Environment:
      if (auto variable = platform::EnvironmentVariable(kPasswordVariable)) {
        utf8 = std::move(*variable);
        where = Fill(Tr(kPasswordIn), {kPasswordVariable});
      }
      break;
  }
  if (!utf8) return utf8.error();
  // A source that was named but gave nothing is a mistake (an empty file, a substitution
  // that failed), never a wish for the public default password.
  if (!where.empty() && utf8.value().empty()) {
    return Error{ErrorKind::Usage, 0, {}, Fill(Tr("{} is empty"), {where})};
  }
  return Stored(utf8.value(), where);
}

}  // namespace veyla::cli
