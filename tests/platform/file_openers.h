#pragma once
// Every way File opens an existing file by its path, for tests that each must refuse or
// accept alike.

#include <array>
#include <filesystem>
#include <utility>

#include "platform/file.h"

namespace veyla::platform {

// OpenListedForReading as an opener of the file alone.
inline Result<File> OpenListedFile(const std::filesystem::path& path) {
  auto listed = File::OpenListedForReading(path, LockMode::Shared, {});
  if (!listed) return listed.error();
  return std::move(listed.value().file);
}

using Opener = Result<File> (*)(const std::filesystem::path&);
inline constexpr std::array<Opener, 3> kEveryOpener = {&File::OpenForReading,
                                                       &File::OpenForAppending, &OpenListedFile};

}  // namespace veyla::platform
