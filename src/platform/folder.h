#pragma once
// What a walk through folders needs of the system: an open folder, so that the files a
// listing of it names can be opened by their names alone (the system then need not look the
// folder's whole path up again for each of them), and which folder a path names, so that the
// walk can tell a folder it is already in when a link or a bind mount leads back to it.

#include <compare>
#include <cstdint>
#include <filesystem>
#include <utility>

#include "common/error.h"
#include "platform/native_handle.h"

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

// The device and the number the file system gives the file: two paths name the same file
// exactly when their identities are equal.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t number = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
  // An order, so that identities can be kept in a set.
  friend bool operator<(const FileIdentity& a, const FileIdentity& b) {
    return a.device != b.device ? a.device < b.device : a.number < b.number;
  }
};

// The identity of the file `path` names, links followed. Fails as the system's lookup fails
// (operation "stat").
Result<FileIdentity> IdentityOf(const std::filesystem::path& path);

}  // namespace veyla::platform
