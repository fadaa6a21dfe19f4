#include "cli/carrier_access.h"

#include "platform/file_name.h"
#include "platform/standard_streams.h"

namespace veyla::cli {

namespace {

// What a command says once when it starts to wait for the file's lock. A check waits a while
// only; the others wait until the holder is done, and say whether it writes or only reads.
std::string WaitNote(const std::string& path, Patience patience, platform::LockHolder holder) {
  if (patience) {
    return Fill(Tr("veyla-cli: {}: another program holds this file locked; waiting up to {} "
                   "seconds\n"),
                {path, std::to_string(patience->count())});
  }
  return Fill(holder == platform::LockHolder::Readers
                  ? Tr("veyla-cli: {}: another program is using this file; waiting until it is "
                       "done\n")
                  : Tr("veyla-cli: {}: another program is writing this file; waiting until it "
                       "is done\n"),
              {path});
}

}  // namespace

platform::LockWait WaitAnnounced(const std::string& path, Patience patience) {
  return platform::LockWait{patience, [path, patience](platform::LockHolder holder) {
                              platform::WriteStandardError(WaitNote(path, patience, holder));
                            }};
}

Result<app::ReadCarrier> OpenForReading(const FoundFile& found, Patience patience) {
  const std::string& path = found.path;
  // In a folder held open, the file is named by its name there.
  const std::filesystem::path name =
      platform::PathFromUtf8(found.folder ? path.substr(found.nameAt) : path);
  const platform::LockWait wait = WaitAnnounced(path, patience);
  auto opened = found.listed
                    ? app::OpenListedForReading(found.folder.get(), name, found.followLink, wait)
                    : app::OpenForReading(name, wait);
  if (!opened) return Concerning(opened.error(), path);
  return opened;
}

}  // namespace veyla::cli
