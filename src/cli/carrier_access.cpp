#include "cli/carrier_access.h"

#include <utility>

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

Result<ReadCarrier> OpenForReading(const std::string& path, bool listed) {
  auto file = listed ? platform::File::OpenListedForReading(path)
                     : platform::File::OpenForReading(path);
  if (!file) return Concerning(file.error(), path);
  if (auto locked = file.value().Lock(platform::LockMode::Shared, WaitAnnounced(path)); !locked) {
    return Concerning(locked.error(), path);
  }
  auto tail = carrier::InspectTail(file.value());
  if (!tail) return Concerning(tail.error(), path);
  return ReadCarrier{std::move(file).value(), tail.value()};
}

}  // namespace veyla::cli
