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

namespace {

// A file a listing has shown: opened, locked and sized in as few calls as can be.
Result<ReadCarrier> OpenListed(const std::string& path) {
  auto listed = platform::File::OpenListedForReading(path, platform::LockMode::Shared,
                                                     WaitAnnounced(path));
  if (!listed) return Concerning(listed.error(), path);
  platform::File& file = listed.value().file;
  auto tail = carrier::InspectTail(file, listed.value().size);
  if (!tail) return Concerning(tail.error(), path);
  return ReadCarrier{std::move(file), tail.value()};
}

}  // namespace

Result<ReadCarrier> OpenForReading(const std::string& path, bool listed) {
  if (listed) return OpenListed(path);
  auto file = platform::File::OpenForReading(path);
  if (!file) return Concerning(file.error(), path);
  if (auto locked = file.value().Lock(platform::LockMode::Shared, WaitAnnounced(path)); !locked) {
    return Concerning(locked.error(), path);
  }
  auto tail = carrier::InspectTail(file.value());
  if (!tail) return Concerning(tail.error(), path);
  return ReadCarrier{std::move(file).value(), tail.value()};
}

}  // namespace veyla::cli
