/*
 * Reset closes any held handle before taking the new one, which Normal stores as null when it is
 * INVALID_HANDLE_VALUE.
 */
#include "platform/windows/unique_handle.h"

namespace veyla::platform::windows {

void UniqueHandle::Reset(HANDLE handle) noexcept {
  if (handle_ != nullptr) ::CloseHandle(handle_);
  handle_ = Normal(handle);
}

}  // namespace veyla::platform::windows
