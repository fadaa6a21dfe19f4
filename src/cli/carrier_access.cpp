#include "cli/carrier_access.h"

#include "platform/file_name.h"
#include "platform/standard_streams.h"

namespace veyla::cli {

platform::LockWait WaitAnnounced(const std::string& path) {
  return platform::LockWait{
      std::nullopt, [path] {
        platform::WriteStandardError(
            "veyla-cli: " + path +
            ": another program is writing this file; waiting until it is done\n");
      }};
}

Result<app::ReadCarrier> OpenListedForReading(const FoundFile& found) {
  const std::string& path = found.path;
  auto opened = found.folder
                    ? app::OpenListedForReading(found.folder.get(),
                                                platform::PathFromUtf8(path.substr(found.nameAt)),
                                                WaitAnnounced(path))
                    : app::OpenListedForReading(nullptr, platform::PathFromUtf8(path),
                                                WaitAnnounced(path));
  if (!opened) return Concerning(opened.error(), path);
  return opened;
}

Result<app::ReadCarrier> OpenForReading(const std::string& path) {
  auto opened = app::OpenForReading(platform::PathFromUtf8(path), WaitAnnounced(path));
  if (!opened) return Concerning(opened.error(), path);
  return opened;
}

}  // namespace veyla::cli
