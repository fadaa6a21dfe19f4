#pragma once
// Opening a descriptor by path, for the POSIX side's files, folders and terminal.

#include <fcntl.h>

#include "common/error.h"
#include "platform/native_handle.h"

namespace veyla::platform::posix {

// Opens `path` (relative to the open `folder`: the working folder by default) with `flags`,
// O_CLOEXEC always added; a failure names `operation`.
Result<UniqueNativeHandle> OpenDescriptor(const char* path, int flags, const char* operation,
                                          int folder = AT_FDCWD);

}  // namespace veyla::platform::posix
