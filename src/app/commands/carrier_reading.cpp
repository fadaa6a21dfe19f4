#include "app/commands/carrier_reading.h"

#include <utility>

namespace veyla::app {

Result<ReadCarrier> OpenForReading(const std::filesystem::path& path,
                                   const platform::LockWait& wait) {
  auto file = platform::File::OpenForReading(path);
  if (!file) return file.error();
  if (auto locked = file.value().Lock(platform::LockMode::Shared, wait); !locked) {
    return locked.error();
  }
  auto tail = carrier::InspectTail(file.value());
  if (!tail) return tail.error();
  return ReadCarrier{std::move(file).value(), tail.value()};
}

Result<ReadCarrier> OpenListedForReading(const platform::Folder* folder,
                                         const std::filesystem::path& name,
                                         const platform::LockWait& wait) {
  auto listed =
      platform::File::OpenListedForReading(folder, name, platform::LockMode::Shared, wait);
  if (!listed) return listed.error();
  platform::File& file = listed.value().file;
  auto tail = carrier::InspectTail(file, listed.value().size);
  if (!tail) return tail.error();
  return ReadCarrier{std::move(file), tail.value()};
}

}  // namespace veyla::app
