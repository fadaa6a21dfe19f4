#include "cli/inputs.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "platform/file.h"
#include "platform/standard_streams.h"
#include "platform/terminal.h"
#include "text/encoding.h"

namespace veyla::cli {

namespace {

constexpr const char* kPasswordVariable = "VEYLA_PASSWORD";

// All the bytes as a string, zero bytes included.
std::string AsText(const ByteString& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

Result<ByteString> ReadInput(const std::string& path) {
  const bool standardInput = path == "-";
  auto bytes = standardInput ? platform::ReadStandardInput() : platform::ReadWholeFile(path);
  if (!bytes) return Concerning(bytes.error(), standardInput ? "standard input" : path);
  return bytes;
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
  auto bytes = ReadInput(path);
  if (!bytes) return bytes.error();
  std::string text = AsText(bytes.value());
  StripOneLineBreak(text);
  return text;
}

Result<std::string> TypedUtf8(const Options& options, bool confirm) {
  switch (options.passwordSource) {
    case PasswordSource::Text:
      return options.password;
    case PasswordSource::File:
      return PasswordFromFile(options.password);
    case PasswordSource::Terminal:
      return AskTerminal(confirm);
    case PasswordSource::Environment:
      break;
  }
  const char* fromEnvironment = std::getenv(kPasswordVariable);
  return std::string(fromEnvironment != nullptr ? fromEnvironment : "");
}

}  // namespace

Result<ByteString> MessageToHide(const Options& options) {
  switch (options.messageSource) {
    case MessageSource::Text:
      return BytesFromText(text::Gb18030FromUtf8(options.message));
    case MessageSource::DataFile:
      return ReadInput(options.message);
    case MessageSource::TextFile:
    case MessageSource::StandardInput:
      break;
  }
  if (options.messageSource == MessageSource::StandardInput &&
      platform::StandardInputIsTerminal()) {
    platform::WriteStandardError("Type the message, then Ctrl-D on a line of its own:\n");
  }
  auto bytes = ReadInput(options.messageSource == MessageSource::TextFile ? options.message : "-");
  if (!bytes) return bytes.error();
  return BytesFromText(text::Gb18030FromUtf8(AsText(bytes.value())));
}

Result<Text> TypedPassword(const Options& options, bool confirm) {
  auto utf8 = TypedUtf8(options, confirm);
  if (!utf8) return utf8.error();
  return text::Gb18030FromUtf8(utf8.value());
}

}  // namespace veyla::cli
