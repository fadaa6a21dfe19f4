#pragma once
// Which file a path names, so that a walk through folders can tell a folder it is already in
// when a link or a bind mount leads back to it.

#include <compare>
#include <cstdint>
#include <filesystem>

#include "common/error.h"

namespace veyla::platform {

// The device and the number the file system gives the file: two paths name the same file
// exactly when their identities are equal.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t number = 0;
  friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file `path` names, links followed. Fails as the system's lookup fails
// (operation "stat").
Result<FileIdentity> IdentityOf(const std::filesystem::path& path);

}  // namespace veyla::platform
