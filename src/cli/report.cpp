/*
 * Turns an Error into one line on standard error and an exit status. Described translates the
 * failed step and its cause apart, and Named puts the name the failure concerns in front of the
 * words. Output to standard output goes through WriteOutput, so that a failed write carries
 * kStandardOutput as its detail rather than a file's name. Print and ReportFailure are where
 * commands end, each giving the status main returns.
 */
#include "cli/report.h"

#include <string>

#include "cipher/message_cipher.h"
#include "cli/translation.h"
#include "platform/standard_streams.h"

namespace veyla::cli {

namespace {

// Concerning gives the error kStandardOutput as its detail. Named later shows that detail
// translated, not as a path.
Result<void> OnStandardOutput(const Result<void>& written) {
  if (!written) return Concerning(written.error(), std::string(kStandardOutput));
  return {};
}

// "NAME: WORDS", or the words alone when nothing is named.
std::string Named(const std::string& name, std::string_view words) {
  // kStandardOutput is stored in English and translated only when it is shown, so comparing
  // against it still works in any language.
  if (name.empty()) return std::string(words);
  return (name == kStandardOutput ? Tr(kStandardOutput.data()) : name) + ": " + std::string(words);
}

// The steps the layers below name a failure by (Error::operation), and the causes they give
// when no errno says one, in English; marked here for the catalogue, where Described looks
// them up.
[[maybe_unused]] constexpr const char* kWordsFromBelow[] = {
    ToTranslate("append"), ToTranslate("closed file"), ToTranslate("convert"),
    ToTranslate("cut"), ToTranslate("lock"), ToTranslate("open"), ToTranslate("open folder"),
    ToTranslate("open terminal"), ToTranslate("read"), ToTranslate("read note"),
    ToTranslate("read terminal"), ToTranslate("remove note"), ToTranslate("seek"),
    ToTranslate("set terminal"), ToTranslate("size"), ToTranslate("stat"), ToTranslate("sync"),
    ToTranslate("write"), ToTranslate("write note"),
    ToTranslate("read (the input changed while it was read)"),
    ToTranslate("another program changed the block while it was written"),
    ToTranslate("No such file"), ToTranslate("Not a regular file"),
    ToTranslate("Permission denied"), ToTranslate("No space left on device"),
    ToTranslate("File too large"), ToTranslate("Not enough memory"),
    ToTranslate("Input/output error"), ToTranslate("Another program is writing the file"),
    ToTranslate("Another program has the file open"), ToTranslate("Interrupted by a signal"),
    ToTranslate("Invalid character encoding"),
    ToTranslate("Character cannot be stored as GB18030"), ToTranslate("Not understood"),
    ToTranslate("Empty message"), ToTranslate("Message too large"),
    ToTranslate("Passwords differ"), ToTranslate("No terminal"),
    ToTranslate("No hidden message"), ToTranslate("Password needed"),
    ToTranslate("Damaged, or wrong password"), ToTranslate("Other bytes behind a torn tail"),
    ToTranslate("Internal error"), ToTranslate("Unknown error"),
    // The causes the Windows C runtime gives (strerror) for the errors of the Windows side;
    // on other systems the C library says them in the user's language itself.
    ToTranslate("No such file or directory"), ToTranslate("Is a directory"),
    ToTranslate("Not a directory"), ToTranslate("Invalid argument"),
    ToTranslate("Bad file descriptor"), ToTranslate("File exists"),
    ToTranslate("Read-only file system"), ToTranslate("Not enough space"),
    ToTranslate("Interrupted function call")};

// Error::Describe in the user's language: "STEP: CAUSE". An errno's cause comes from the C
// library, which on POSIX systems speaks the user's language itself.
std::string Described(const Error& e) {
  // Describe is taken to give "STEP: CAUSE", so the cause starts two characters past the
  // operation. For example, operation "open" and "open: Permission denied" give cause "Permission
  // denied", and each part is looked up in the catalogue on its own.
  const std::string english = e.Describe();
  // With no step named, the whole English text is one catalogue entry.
  if (e.operation.empty()) return Tr(english.c_str());
  const std::string cause = english.substr(e.operation.size() + 2);
  return std::string(Tr(e.operation.c_str())) + ": " + Tr(cause.c_str());
}

}  // namespace

// Every file-level kind maps to kExitFile, and read outcomes map to statuses 3 to 5. MixedTail
// maps to kExitUnproven, the status repair also uses. Usage, memory, message and text kinds give
// kExitUsage.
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
      // These kinds keep the step and cause from the layers below, after the file's name.
      return {kExitFile, Named(e.detail, Described(e))};
    case ErrorKind::Busy:
      return {kExitFile, Named(e.detail, Tr("another program kept this file locked; gave up waiting"))};
    case ErrorKind::OutOfMemory:
      return {kExitUsage, Named(e.detail, Tr("not enough memory"))};
    case ErrorKind::Usage:
      // For Usage the detail is already the complete complaint, so it is neither named nor
      // translated here.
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
      // The detail is not prefixed as a name here; the step and cause say why no terminal was
      // found.
      return {kExitUsage, Fill(Tr("cannot ask for the password: {}"), {Described(e)})};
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
      // For Internal the detail holds the library's own text, such as an exception's what() in
      // main.
      return {kExitUsage, Fill(Tr("internal error: {}"), {e.detail})};
  }
  // A kind that no case names still gets a line: its translated description, with kExitUsage.
  return {kExitUsage, Described(e)};
}

Result<void> WriteOutput(std::string_view text) {
  return OnStandardOutput(platform::WriteStandardOutput(text));
}

Result<void> WriteOutput(std::span<const std::uint8_t> bytes) {
  return OnStandardOutput(platform::WriteStandardOutput(bytes));
}

ExitStatus Print(std::string_view text) {
  // A failure to write standard output is reported on standard error, with the status ReportFor
  // gives it.
  if (auto written = WriteOutput(text); !written) return ReportFailure(written.error());
  return kExitSuccess;
}

ExitStatus ReportFailure(const Error& error, std::string_view afterword) {
  const Report report = ReportFor(error);
  // With the afterword "the file is unchanged", the line reads "veyla-cli: NAME: WORDS; the file
  // is unchanged".
  std::string line = "veyla-cli: " + report.line;
  if (!afterword.empty()) line += "; " + std::string(afterword);
  platform::WriteStandardError(line + "\n");
  return report.status;
}

}  // namespace veyla::cli
