#pragma once
// An open folder, so that the files a listing of it names can be opened by their names alone:
// the system then need not look the folder's whole path up again for each of them.

#include <filesystem>

#include "common/error.h"
#include "platform/native_handle.h"

namespace veyla::platform {

class Folder {
 public:
  Folder() = default;
  Folder(Folder&& other) noexcept;
  Folder& operator=(Folder&& other) noexcept;
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder();

  // An existing folder (links followed), opened for looking up its entries.
  static Result<Folder> Open(const std::filesystem::path& path);

  // The system's name for the open folder; kNoFile when none.
  NativeHandle Handle() const { return handle_; }

 private:
  explicit Folder(NativeHandle handle) : handle_(handle) {}
  NativeHandle handle_ = kNoFile;
};

}  // namespace veyla::platform
