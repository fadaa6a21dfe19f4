#include "cli/carrier_access.h"

#include <utility>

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

Result<ReadCarrier> OpenListedForReading(const FoundFile& found) {
  const std::string& path = found.path;
  auto listed = found.folder ? platform::File::OpenListedForReading(
                                   *found.folder, platform::PathFromUtf8(path.substr(found.nameAt)),
                                   platform::LockMode::Shared, WaitAnnounced(path))
                             : platform::File::OpenListedForReading(platform::PathFromUtf8(path),
                                                                    platform::LockMode::Shared,
                                                                    WaitAnnounced(path));
  if (!listed) return Concerning(listed.error(), path);
  platform::File& file = listed.value().file;
  auto tail = carrier::InspectTail(file, listed.value().size);
  if (!tail) return Concerning(tail.error(), path);
  return ReadCarrier{std::move(file), tail.value()};
}

Result<ReadCarrier> OpenForReading(const std::string& path) {
  auto file = platform::File::OpenForReading(platform::PathFromUtf8(path));
  if (!file) return Concerning(file.error(), path);
  if (auto locked = file.value().Lock(platform::LockMode::Shared, WaitAnnounced(path)); !locked) {
    return Concerning(locked.error(), path);
  }
  auto tail = carrier::InspectTail(file.value());
  if (!tail) return Concerning(tail.error(), path);
  return ReadCarrier{std::move(file).value(), tail.value()};
}

}  // namespace veyla::cli
