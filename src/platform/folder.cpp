/*
 * Moves a Folder and closes its system handle when it is destroyed or replaced by another.
 */
#include "platform/folder.h"

#include <utility>

#include "platform/unique_native_handle.h"

namespace veyla::platform {

Folder::Folder(Folder&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoFile)), path_(std::move(other.path_)) {}

Folder& Folder::operator=(Folder&& other) noexcept {
  // Without this check a self-move would close the handle and then keep it; the moved-from Folder
  // is left with kNoFile, so its own close does nothing.
  if (this != &other) {
    CloseNative(handle_);
    handle_ = std::exchange(other.handle_, kNoFile);
    path_ = std::move(other.path_);
  }
  return *this;
}

Folder::~Folder() {
  CloseNative(handle_);
}

}  // namespace veyla::platform
