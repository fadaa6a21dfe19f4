#include "cli/carrier_access.h"

#include "platform/file_name.h"
#include "platform/standard_streams.h"

namespace veyla::cli {

platform::LockWait WaitAnnounced(const std::string& path, Patience patience) {
  const std::string note =
      "veyla-cli: " + path +
      (patience ? ": another program holds this file locked; waiting up to " +
                      std::to_string(patience->count()) + " seconds\n"
                : ": another program is writing this file; waiting until it is done\n");
  return platform::LockWait{patience, [note] { platform::WriteStandardError(note); }};
}

Result<app::ReadCarrier> OpenForReading(const FoundFile& found, Patience patience) {
  const std::string& path = found.path;
  // In a folder held open, the file is named by its name there.
  const std::filesystem::path name =
      platform::PathFromUtf8(found.folder ? path.substr(found.nameAt) : path);
  const platform::LockWait wait = WaitAnnounced(path, patience);
  auto opened = found.listed ? app::OpenListedForReading(found.folder.get(), name, wait)
                             : app::OpenForReading(name, wait);
  if (!opened) return Concerning(opened.error(), path);
  return opened;
}

}  // namespace veyla::cli
