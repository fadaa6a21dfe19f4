#include "platform/windows/system_error.h"

#include <array>
#include <cerrno>
#include <utility>

namespace veyla::platform::windows {

namespace {

// Each code the file and console functions report for a cause callers tell apart, with the
// errno value of the same meaning: the kind follows from it as on POSIX systems, and a
// message reads the same on both.
struct Mapping {
  DWORD code;
  int err;
};

constexpr std::array kMappings = {
    Mapping{ERROR_FILE_NOT_FOUND, ENOENT},      Mapping{ERROR_PATH_NOT_FOUND, ENOENT},
    Mapping{ERROR_INVALID_DRIVE, ENOENT},       Mapping{ERROR_BAD_NETPATH, ENOENT},
    Mapping{ERROR_BAD_NET_NAME, ENOENT},        Mapping{ERROR_INVALID_NAME, ENOENT},
    Mapping{ERROR_DIRECTORY, ENOTDIR},          Mapping{ERROR_ACCESS_DENIED, EACCES},
    Mapping{ERROR_WRITE_PROTECT, EROFS},        Mapping{ERROR_DISK_FULL, ENOSPC},
    Mapping{ERROR_HANDLE_DISK_FULL, ENOSPC},    Mapping{ERROR_FILE_TOO_LARGE, EFBIG},
    Mapping{ERROR_NOT_ENOUGH_MEMORY, ENOMEM},   Mapping{ERROR_OUTOFMEMORY, ENOMEM},
    Mapping{ERROR_INVALID_PARAMETER, EINVAL},   Mapping{ERROR_NEGATIVE_SEEK, EINVAL},
    Mapping{ERROR_INVALID_HANDLE, EBADF},       Mapping{ERROR_FILE_EXISTS, EEXIST},
    Mapping{ERROR_ALREADY_EXISTS, EEXIST},      Mapping{ERROR_NOT_SUPPORTED, ENOTSUP},
};

}  // namespace

Error ErrorFromWindows(std::string operation, DWORD code) {
  // Another program opened the file without sharing it, or locked bytes of it: no errno
  // means that, and "Permission denied" would send the user after the file's permissions.
  if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION) {
    return Error{ErrorKind::InUse, 0, std::move(operation)};
  }
  for (const Mapping& m : kMappings) {
    if (m.code == code) return ErrorFromErrno(std::move(operation), m.err);
  }
  return ErrorFromErrno(std::move(operation), EIO);
}

Error LastError(const char* operation) {
  const DWORD code = ::GetLastError();
  return ErrorFromWindows(operation, code);
}

}  // namespace veyla::platform::windows
