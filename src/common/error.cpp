/*
 * Turns errno values and error kinds into the Error values and the English lines the program
 * reports. KindFromErrno sorts an errno into the kind a front end maps to its own words, and
 * ErrorFromErrno keeps that kind together with the raw errno. Describe prefers the C library's
 * text for a set errno and falls back to KindWords only when there is none. Concerning adds a
 * detail only where no deeper layer set one.
 */
#include "common/error.h"

#include <cerrno>
#include <cstring>

namespace veyla {

namespace {

// The cause in words when no errno says it.
const char* KindWords(ErrorKind kind) {
  // The switch names every enumerator, so the line after it is reached only for a value outside
  // the enum.
  switch (kind) {
    case ErrorKind::NotFound: return "No such file";
    case ErrorKind::NotRegularFile: return "Not a regular file";
    case ErrorKind::PermissionDenied: return "Permission denied";
    case ErrorKind::NoSpace: return "No space left on device";
    case ErrorKind::FileTooLarge: return "File too large";
    case ErrorKind::OutOfMemory: return "Not enough memory";
    case ErrorKind::Io: return "Input/output error";
    case ErrorKind::Busy: return "Another program is writing the file";
    case ErrorKind::InUse: return "Another program has the file open";
    case ErrorKind::Interrupted: return "Interrupted by a signal";
    case ErrorKind::InvalidText: return "Invalid character encoding";
    case ErrorKind::Unrepresentable: return "Character cannot be stored as GB18030";
    case ErrorKind::Usage: return "Not understood";
    case ErrorKind::EmptyMessage: return "Empty message";
    case ErrorKind::MessageTooLarge: return "Message too large";
    case ErrorKind::PasswordsDiffer: return "Passwords differ";
    case ErrorKind::NoTerminal: return "No terminal";
    case ErrorKind::NoHiddenMessage: return "No hidden message";
    case ErrorKind::PasswordNeeded: return "Password needed";
    case ErrorKind::Damaged: return "Damaged, or wrong password";
    case ErrorKind::MixedTail: return "Other bytes behind a torn tail";
    case ErrorKind::Internal: return "Internal error";
  }
  return "Unknown error";
}

}  // namespace

// Any errno not listed here becomes Io. ENOTDIR and ELOOP count as NotFound: a path through a
// non-folder or a link loop names nothing that can be opened.
ErrorKind KindFromErrno(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
      return ErrorKind::NotFound;
    case EISDIR:
    case ENXIO:
    case ENODEV:
      return ErrorKind::NotRegularFile;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return ErrorKind::PermissionDenied;
    case ENOSPC:
#ifdef EDQUOT  // no disk quotas in the Windows C library's errno values
    case EDQUOT:
#endif
      return ErrorKind::NoSpace;
    case EFBIG:
      return ErrorKind::FileTooLarge;
    case ENOMEM:
      return ErrorKind::OutOfMemory;
    default:
      return ErrorKind::Io;
  }
}

Error ErrorFromErrno(std::string operation, int err) {
  return Error{KindFromErrno(err), err, std::move(operation)};
}

Error Concerning(Error error, std::string detail) {
  // An empty detail counts as unset, so an error whose detail is "" takes the new one.
  if (error.detail.empty()) error.detail = std::move(detail);
  return error;
}

std::string Error::Describe() const {
  // For example, Error(NoSpace, ENOSPC, "write") gives "write: " followed by strerror's text,
  // while Error(Damaged) with no errno and no operation gives just "Damaged, or wrong password".
  const std::string cause = sysErrno != 0 ? std::strerror(sysErrno) : KindWords(kind);
  return operation.empty() ? cause : operation + ": " + cause;
}

}  // namespace veyla
