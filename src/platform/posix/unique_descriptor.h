#pragma once
// The POSIX side's name for the owner of a descriptor.

#include "platform/unique_native_handle.h"

namespace veyla::platform::posix {

using UniqueDescriptor = UniqueNativeHandle;

}  // namespace veyla::platform::posix
