#include "platform/windows/system_error.h"

#include <array>
#include <cerrno>
#include <utility>

namespace veyla::platform::windows {

namespace {

// Each code the file and console functions report for a cause callers tell apart, with the
// errno value of the same meaning, so that a message reads the same on both systems.
struct Mapping {
  DWORD code;
  ErrorKind kind;
  int err;
};

constexpr std::array kMappings = {
    Mapping{ERROR_FILE_NOT_FOUND, ErrorKind::NotFound, ENOENT},
    Mapping{ERROR_PATH_NOT_FOUND, ErrorKind::NotFound, ENOENT},
    Mapping{ERROR_INVALID_DRIVE, ErrorKind::NotFound, ENOENT},
    Mapping{ERROR_BAD_NETPATH, ErrorKind::NotFound, ENOENT},
    Mapping{ERROR_BAD_NET_NAME, ErrorKind::NotFound, ENOENT},
    Mapping{ERROR_INVALID_NAME, ErrorKind::NotFound, ENOENT},
    Mapping{ERROR_DIRECTORY, ErrorKind::NotFound, ENOTDIR},
    Mapping{ERROR_ACCESS_DENIED, ErrorKind::PermissionDenied, EACCES},
    Mapping{ERROR_SHARING_VIOLATION, ErrorKind::PermissionDenied, EACCES},
    Mapping{ERROR_LOCK_VIOLATION, ErrorKind::PermissionDenied, EACCES},
    Mapping{ERROR_WRITE_PROTECT, ErrorKind::PermissionDenied, EROFS},
    Mapping{ERROR_DISK_FULL, ErrorKind::NoSpace, ENOSPC},
    Mapping{ERROR_HANDLE_DISK_FULL, ErrorKind::NoSpace, ENOSPC},
    Mapping{ERROR_FILE_TOO_LARGE, ErrorKind::FileTooLarge, EFBIG},
    Mapping{ERROR_NOT_ENOUGH_MEMORY, ErrorKind::Io, ENOMEM},
    Mapping{ERROR_OUTOFMEMORY, ErrorKind::Io, ENOMEM},
    Mapping{ERROR_INVALID_PARAMETER, ErrorKind::Io, EINVAL},
    Mapping{ERROR_NEGATIVE_SEEK, ErrorKind::Io, EINVAL},
};

}  // namespace

Error ErrorFromWindows(std::string operation, DWORD code) {
  for (const Mapping& m : kMappings) {
    if (m.code == code) return Error{m.kind, m.err, std::move(operation)};
  }
  return Error{ErrorKind::Io, EIO, std::move(operation)};
}

Error LastError(const char* operation) {
  const DWORD code = ::GetLastError();
  return ErrorFromWindows(operation, code);
}

}  // namespace veyla::platform::windows
