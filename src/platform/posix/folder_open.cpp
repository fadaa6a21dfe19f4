/*
 * Opens a path as a folder through OpenDescriptor, which adds close-on-exec and retries on EINTR,
 * and hands the descriptor to a new Folder.
 */
#include <fcntl.h>

#include <utility>

#include "platform/folder.h"
#include "platform/posix/descriptor.h"

namespace veyla::platform {

Result<Folder> Folder::Open(const std::filesystem::path& path) {
  auto opened =
      posix::OpenDescriptor(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOCTTY, "open folder");
  if (!opened) return opened.error();
  return Folder(std::move(opened).value());
}

}  // namespace veyla::platform
