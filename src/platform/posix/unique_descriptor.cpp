#include "platform/posix/unique_descriptor.h"

#include <unistd.h>

namespace veyla::platform::posix {

void UniqueDescriptor::Reset(int fd) noexcept {
  // Linux releases the descriptor even when close reports EINTR; it must not be retried.
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

}  // namespace veyla::platform::posix
