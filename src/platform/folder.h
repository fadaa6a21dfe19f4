#pragma once
// An open folder, so that the files a listing of it names can be opened by their names alone:
// the system then need not look the folder's whole path up again for each of them.

#include <filesystem>
#include <utility>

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
  friend class File;
  explicit Folder(NativeHandle handle, std::filesystem::path path = {})
      : handle_(handle), path_(std::move(path)) {}
  NativeHandle handle_ = kNoFile;
  // Where the folder was opened. Windows has no call that opens a name relative to an open
  // folder: there the handle keeps the folder in place, and names are joined to this path.
  // Empty on POSIX systems, which open names by the handle.
  std::filesystem::path path_;
};

}  // namespace veyla::platform
