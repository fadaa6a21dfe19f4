#pragma once
// Every way File opens an existing file by its path, for tests that each must refuse or
// accept alike; and an append as the carrier makes one.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <utility>

#include "platform/file.h"

namespace veyla::platform {

// OpenListedForReading as an opener of the file alone, following links as a walk that
// follows them does.
inline Result<File> OpenListedFile(const std::filesystem::path& path) {
  auto listed = File::OpenListedForReading(nullptr, path, true, LockMode::Shared, {});
  if (!listed) return listed.error();
  return std::move(listed.value().file);
}

using Opener = Result<File> (*)(const std::filesystem::path&);
inline constexpr std::array<Opener, 3> kEveryOpener = {&File::OpenForReading,
                                                       &File::OpenForAppending, &OpenListedFile};

// Appends `bytes` and syncs them; a failed step cuts the file back to the size it had before.
inline Result<void> AppendOrCutBack(File& file, std::span<const std::uint8_t> bytes) {
  auto before = file.Size();
  if (!before) return before.error();
  auto written = file.WriteAtEnd(bytes);
  if (written) written = file.Sync();
  if (!written) return file.CutBack(before.value(), written.error());
  return {};
}

}  // namespace veyla::platform
