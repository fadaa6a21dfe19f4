#pragma once
// Opening a carrier for reading, alike for every edge: the file is share-locked from its
// trailer to its ciphertext, so a reader sees it before or after another program's hide, never
// in between. How long to wait for such a hide is the caller's: a click waits briefly, the
// command line as long as it takes.

#include <filesystem>

#include "carrier/append_record.h"
#include "common/error.h"
#include "platform/file.h"

namespace veyla::app {

struct ReadCarrier {
  platform::File file;       // open for reading and locked shared until it closes
  carrier::TailReport tail;  // its size, and whether an interrupted hide left a torn tail
};

// Opens the carrier at `path` for reading only (a read-only carrier is still read), waiting for
// a writer's lock as `wait` says.
Result<ReadCarrier> OpenForReading(const std::filesystem::path& path, const platform::LockWait& wait);

// The same for a file a folder listing has just shown to be a regular file, in as few calls
// to the system as can be (File::OpenListedForReading): `name` in `folder` when the folder is
// held open, otherwise `name` alone is the path.
Result<ReadCarrier> OpenListedForReading(const platform::Folder* folder,
                                         const std::filesystem::path& name,
                                         const platform::LockWait& wait);

}  // namespace veyla::app
