#pragma once
// Opening a descriptor by path, for the POSIX side's files, folders and terminal.

#include <string>

#include "common/error.h"
#include "platform/posix/unique_descriptor.h"

namespace veyla::platform::posix {

// Opens `path` with `flags` (O_CLOEXEC is always added); a failure names `operation`.
Result<UniqueDescriptor> OpenDescriptor(const char* path, int flags, const std::string& operation);

}  // namespace veyla::platform::posix
