#pragma once
// An open folder, so that the files a listing of it names can be opened by their names alone:
// the system then need not look the folder's whole path up again for each of them.

#include <filesystem>
#include <utility>

#include "common/error.h"
#include "platform/native_handle.h"
#include "platform/unique_native_handle.h"

namespace veyla::platform {

// Moves but never copies; closes the folder when destroyed.
class Folder {
 public:
  // An existing folder (links followed), opened for looking up its entries.
  static Result<Folder> Open(const std::filesystem::path& path);

  // The system's name for the open folder; kNoFile when none.
  NativeHandle Handle() const { return handle_.Get(); }

 private:
  friend class File;
  explicit Folder(UniqueNativeHandle handle, std::filesystem::path path = {})
      : handle_(std::move(handle)), path_(std::move(path)) {}
  UniqueNativeHandle handle_;
  // Where the folder was opened. Windows has no call that opens a name relative to an open
  // folder: there the handle keeps the folder in place, and names are joined to this path.
  // Empty on POSIX systems, which open names by the handle.
  std::filesystem::path path_;
};

}  // namespace veyla::platform
