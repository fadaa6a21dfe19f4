#pragma once
// How the commands of veyla-cli share a carrier with other programs: they wait for another
// program's hide as long as it needs, saying once on standard error that they wait; readers
// hold a shared lock from the trailer to the ciphertext, so they see the file before or after
// a hide, never in between.

#include <string>

#include "carrier/append_record.h"
#include "cli/tree_walk.h"
#include "common/error.h"
#include "platform/file.h"

namespace veyla::cli {

// Waits without a limit; the first wait is announced on standard error, naming `path`.
platform::LockWait WaitAnnounced(const std::string& path);

struct ReadCarrier {
  platform::File file;       // open for reading and locked shared until it closes
  carrier::TailReport tail;  // whether an interrupted hide left a torn tail
};

// Opens the carrier at `path` for a reading command. A failure's detail names the path.
Result<ReadCarrier> OpenForReading(const std::string& path);

// The same for a file a folder listing has just shown to be a regular file, in as few calls
// to the system as can be (File::OpenListedForReading): by its name in its folder when the
// folder is held open.
Result<ReadCarrier> OpenListedForReading(const FoundFile& file);

// What is said of a file whose tail an interrupted hide tore.
inline constexpr const char* kTornTail =
    "torn tail of an interrupted hide (veyla-cli repair removes it)";

}  // namespace veyla::cli
