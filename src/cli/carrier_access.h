#pragma once
// How the commands of veyla-cli share a carrier with other programs: they wait for another
// program's hide as long as it needs (check: for a while), saying once on standard error that
// they wait; readers hold a shared lock from the trailer to the ciphertext, so they see the
// file before or after a hide, never in between.

#include <chrono>
#include <optional>
#include <string>

#include "cli/translation.h"

#include "app/commands/carrier_reading.h"
#include "cli/tree_walk.h"
#include "common/error.h"
#include "platform/file.h"

namespace veyla::cli {

// Waits without a limit, or `patience` at most (then the lock fails with ErrorKind::Busy); the
// first wait is announced on standard error, naming `path`.
using Patience = std::optional<std::chrono::seconds>;
platform::LockWait WaitAnnounced(const std::string& path, Patience patience = std::nullopt);

// Opens the carrier for a reading command, with the wait above: app::OpenForReading, or for a
// file a folder listing has just shown to be regular app::OpenListedForReading. A failure's
// detail names the path.
Result<app::ReadCarrier> OpenForReading(const FoundFile& file, Patience patience = std::nullopt);

// What is said of a file whose tail an interrupted hide tore: check's words for it, which stay
// English, and marked for the messages that name it.
inline constexpr const char* kTornTail = ToTranslate(
    "torn tail of an interrupted hide (veyla-cli repair removes it)");

}  // namespace veyla::cli
