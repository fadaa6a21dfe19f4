#include "cli/carrier_access.h"

#include "platform/file_name.h"
#include "platform/standard_streams.h"

namespace veyla::cli {

platform::LockWait WaitAnnounced(const std::string& path) {
  return platform::LockWait{
      std::nullopt, [path](platform::LockHolder holder) {
        const char* doing = holder == platform::LockHolder::Readers ? "using" : "writing";
        platform::WriteStandardError("veyla-cli: " + path + ": another program is " + doing +
                                     " this file; waiting until it is done\n");
      }};
}

Result<app::ReadCarrier> OpenForReading(const FoundFile& found) {
  const std::string& path = found.path;
  // In a folder held open, the file is named by its name there.
  const std::filesystem::path name =
      platform::PathFromUtf8(found.folder ? path.substr(found.nameAt) : path);
  auto opened = found.listed
                    ? app::OpenListedForReading(found.folder.get(), name, found.followLink,
                                                WaitAnnounced(path))
                    : app::OpenForReading(name, WaitAnnounced(path));
  if (!opened) return Concerning(opened.error(), path);
  return opened;
}

}  // namespace veyla::cli
