/*
 * Owns one folder descriptor and closes it on destruction; a moved-from Folder holds kNoFile, so
 * only one object ever closes it.
 */
#include "platform/folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include "platform/posix/descriptor.h"

namespace veyla::platform {

Folder::Folder(Folder&& other) noexcept : handle_(std::exchange(other.handle_, kNoFile)) {}

Folder& Folder::operator=(Folder&& other) noexcept {
  if (this != &other) {
    // Closes the held descriptor before taking the other's, so none leaks.
    if (handle_ != kNoFile) ::close(handle_);
    handle_ = std::exchange(other.handle_, kNoFile);
  }
  return *this;
}

Folder::~Folder() {
  if (handle_ != kNoFile) ::close(handle_);
}

Result<Folder> Folder::Open(const std::filesystem::path& path) {
  auto opened =
      posix::OpenDescriptor(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOCTTY, "open folder");
  if (!opened) return opened.error();
  return Folder(opened.value().Release());
}

}  // namespace veyla::platform
