/*
 * Names a file by the device and inode numbers that stat reports.
 */
#include "platform/file_identity.h"

#include <sys/stat.h>

#include <cerrno>

namespace veyla::platform {

Result<FileIdentity> IdentityOf(const std::filesystem::path& path) {
  struct stat st {};
  // stat follows links, so a link gets its target's identity.
  if (::stat(path.c_str(), &st) != 0) return ErrorFromErrno("stat", errno);
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace veyla::platform
