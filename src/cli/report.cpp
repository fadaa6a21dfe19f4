#include "cli/report.h"

#include <string>

#include "cipher/message_cipher.h"
#include "cli/translation.h"
#include "platform/standard_streams.h"

namespace veyla::cli {

namespace {

Result<void> OnStandardOutput(const Result<void>& written) {
  if (!written) return Concerning(written.error(), std::string(kStandardOutput));
  return {};
}

// "NAME: WORDS", or the words alone when nothing is named.
std::string Named(const std::string& name, std::string_view words) {
  return name.empty() ? std::string(words) : name + ": " + std::string(words);
}

}  // namespace

Report ReportFor(const Error& e) {
  switch (e.kind) {
    case ErrorKind::NotFound:
    case ErrorKind::NotRegularFile:
    case ErrorKind::PermissionDenied:
    case ErrorKind::NoSpace:
    case ErrorKind::FileTooLarge:
    case ErrorKind::Io:
    case ErrorKind::InUse:
    case ErrorKind::Interrupted:
      return {kExitFile, Named(e.detail, e.Describe())};
    case ErrorKind::Busy:
      return {kExitFile, Named(e.detail, Tr("another program kept this file locked; gave up waiting"))};
    case ErrorKind::OutOfMemory:
      return {kExitUsage, Named(e.detail, Tr("not enough memory"))};
    case ErrorKind::Usage:
      return {kExitUsage, e.detail};
    case ErrorKind::EmptyMessage:
      return {kExitUsage, Tr("the message is empty; nothing was hidden")};
    case ErrorKind::MessageTooLarge:
      return {kExitUsage, Named(e.detail, Fill(Tr("the message is longer than a hidden block can "
                                                 "hold ({} bytes as stored); nothing was hidden"),
                                              {std::to_string(cipher::kLongestMessage)}))};
    case ErrorKind::PasswordsDiffer:
      return {kExitUsage, Tr("the two passwords differ; nothing was hidden")};
    case ErrorKind::NoTerminal:
      return {kExitUsage, Fill(Tr("cannot ask for the password: {}"), {e.Describe()})};
    case ErrorKind::NoHiddenMessage:
      return {kExitNoMessage, Named(e.detail, Tr("no hidden message"))};
    case ErrorKind::PasswordNeeded:
      return {kExitPasswordNeeded,
              Named(e.detail,
                    Tr("the message is protected by a password; give it with --password, "
                       "--password-file, --ask-password or VEYLA_PASSWORD"))};
    case ErrorKind::Damaged:
      return {kExitDamaged,
              Named(e.detail, Tr("the hidden message is damaged or the password is wrong"))};
    case ErrorKind::MixedTail:
      return {kExitUnproven,
              Named(e.detail,
                    Tr("behind the torn tail of an interrupted hide the file holds bytes that "
                       "hide cannot have written, perhaps another program's; nothing was "
                       "hidden (veyla-cli repair says what it found)"))};
    case ErrorKind::InvalidText:
      return {kExitUsage, Named(e.detail, Tr("not valid UTF-8"))};
    case ErrorKind::Unrepresentable:
      return {kExitUsage,
              Named(e.detail, Tr("a character that GB18030 cannot store and give back unchanged"))};
    case ErrorKind::Internal:
      return {kExitUsage, Fill(Tr("internal error: {}"), {e.detail})};
  }
  return {kExitUsage, e.Describe()};
}

Result<void> WriteOutput(std::string_view text) {
  return OnStandardOutput(platform::WriteStandardOutput(text));
}

Result<void> WriteOutput(std::span<const std::uint8_t> bytes) {
  return OnStandardOutput(platform::WriteStandardOutput(bytes));
}

ExitStatus Print(std::string_view text) {
  if (auto written = WriteOutput(text); !written) return ReportFailure(written.error());
  return kExitSuccess;
}

ExitStatus ReportFailure(const Error& error, std::string_view afterword) {
  const Report report = ReportFor(error);
  std::string line = "veyla-cli: " + report.line;
  if (!afterword.empty()) line += "; " + std::string(afterword);
  platform::WriteStandardError(line + "\n");
  return report.status;
}

}  // namespace veyla::cli
