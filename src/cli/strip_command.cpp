// veyla-cli strip: takes hidden blocks off the end of a carrier again.

#include <string>

#include "carrier/strip.h"
#include "cli/carrier_access.h"
#include "cli/commands.h"
#include "cli/translation.h"
#include "platform/file_name.h"

namespace veyla::cli {

namespace {

// What a failed strip left: a cut whose sync failed has happened, though perhaps not yet on
// the disk; any other failure came before the cut.
std::string WhatTheFileHolds(const Error& error) {
  if (error.operation == "sync") {
    return Tr("the blocks were cut off, but the cut may not have reached the disk");
  }
  return Tr("the file is unchanged");
}

}  // namespace

ExitStatus RunStrip(const Options& options) {
  const std::string& path = options.files.front();
  // The blocks are found by reading their trailers: a file the user may only write is refused
  // as one that cannot be opened for reading.
  if (auto readable = platform::File::OpenForReading(platform::PathFromUtf8(path)); !readable) {
    return ReportFailure(Concerning(readable.error(), path));
  }
  auto file = platform::File::OpenForAppending(platform::PathFromUtf8(path));
  if (!file) return ReportFailure(Concerning(file.error(), path));
  const carrier::StripScope scope =
      options.allBlocks ? carrier::StripScope::All : carrier::StripScope::Newest;
  auto stripped = carrier::StripBlocks(file.value(), scope, WaitAnnounced(path));
  if (!stripped) {
    return ReportFailure(Concerning(stripped.error(), path), WhatTheFileHolds(stripped.error()));
  }
  const Error noBlock{ErrorKind::NoHiddenMessage, 0, {}, path};
  switch (stripped.value().outcome) {
    case carrier::StripOutcome::Stripped:
      return kExitSuccess;
    case carrier::StripOutcome::NoBlock:
      return ReportFailure(noBlock, Tr("the file does not end in a whole block; it is unchanged"));
    case carrier::StripOutcome::TornTail:
      return ReportFailure(
          noBlock, Fill(Tr("the file ends in the {}, not a whole block; it is unchanged"),
                        {Tr(kTornTail)}));
  }
  return kExitUsage;
}

}  // namespace veyla::cli
