// veyla-cli repair: cuts off the torn tail an interrupted hide left, once that is proven.

#include <string>

#include "app/commands/message_operation.h"
#include "carrier/carrier_file.h"
#include "carrier/hidden_block.h"
#include "cli/carrier_access.h"
#include "cli/commands.h"
#include "cli/translation.h"
#include "platform/file_name.h"
#include "platform/standard_streams.h"

namespace veyla::cli {

namespace {

// Whether the file ends in a whole block: on a file system without records, a tail that an
// interrupted hide tore would not.
Result<bool> EndsInBlock(platform::File& file, std::uint64_t size) {
  // A failure to read the last trailer is passed on as it is. No trailer gives false. Otherwise
  // carrier::BlockStart decides, from that trailer and the file's size, whether the bytes up to
  // the end form one whole block.
  auto trailer = app::LastTrailer(file);
  if (!trailer) return trailer.error();
  return trailer.value() && carrier::BlockStart(*trailer.value(), size);
}

// Writes the refusal to standard error and gives kExitUnproven. Nothing has been written to the
// file on any path that reaches here.
ExitStatus Refuse(const std::string& path, const std::string& why) {
  platform::WriteStandardError(
      Fill(Tr("veyla-cli: {}: cannot repair: {}; the file is unchanged\n"), {path, why}));
  return kExitUnproven;
}

// Prints "PATH: WHAT" to standard output. If that write fails, Print reports the failure on
// standard error, and its status is what the command exits with.
ExitStatus Say(const std::string& path, const std::string& what) {
  return Print(path + ": " + what + "\n");
}

}  // namespace

// The file is opened for appending and handed to carrier::RepairTail, with WaitAnnounced(path)
// passed along for any wait on the file. A failure there is reported with the note that the file
// is unchanged. Each TailState then ends in a message, except Unrecorded, which goes on to the
// check below the switch.
ExitStatus RunRepair(const Options& options) {
  const std::string& path = options.files.front();
  auto file = platform::File::OpenForAppending(platform::PathFromUtf8(path));
  if (!file) return ReportFailure(Concerning(file.error(), path));
  auto repaired = carrier::RepairTail(file.value(), WaitAnnounced(path));
  if (!repaired) {
    return ReportFailure(Concerning(repaired.error(), path), Tr("the file is unchanged"));
  }
  const carrier::TailReport& tail = repaired.value();
  switch (tail.state) {
    case carrier::TailState::Torn:
      // The bytes cut are those from tail.from to tail.size. For example, a file of 5000 bytes
      // whose interrupted hide began at byte 4200 reports 800.
      return Say(path, Fill(Tr("cut off the torn tail of an interrupted hide ({} bytes); the "
                               "file ends as it did before that hide"),
                            {std::to_string(tail.size - tail.from)}));
    case carrier::TailState::Intact:
      return Say(path, Tr("nothing to repair"));
    case carrier::TailState::Finished:
      return Say(path,
                 Tr("nothing to repair; removed the record an interrupted hide left, whose "
                    "block is whole or was never begun"));
    case carrier::TailState::Mixed:
      // Which refusal is given depends on tail.endsInBlock. In both cases the exit status is
      // kExitUnproven.
      return Refuse(
          path, tail.endsInBlock
                    ? Fill(Tr("an interrupted hide began a block at byte {}, and behind its torn "
                              "tail another program added the whole block the file now ends in; "
                              "cutting the tail would cut that block"),
                           {std::to_string(tail.from)})
                    : Fill(Tr("an interrupted hide began a block at byte {}, but the {} bytes "
                              "from there are more or other than that hide wrote; cutting them "
                              "could lose another program's bytes"),
                           {std::to_string(tail.from), std::to_string(tail.size - tail.from)}));
    case carrier::TailState::Unreadable:
      return Refuse(path,
                    Tr("the record of an interrupted hide can be read only with read access"));
    case carrier::TailState::Unproven:
      return Refuse(path,
                    Tr("the file no longer agrees with the record of an interrupted hide, so "
                       "its end is not known to be a torn block"));
    case carrier::TailState::Unrecorded:
      // Without a record of an interrupted hide, only the file's last block can show whether its
      // end is torn.
      break;
  }
  // A file that ends in a whole block has nothing torn to cut. Otherwise a torn tail cannot be
  // told from the picture's own bytes, so the file is left alone.
  auto whole = EndsInBlock(file.value(), tail.size);
  if (!whole) return ReportFailure(Concerning(whole.error(), path));
  if (whole.value()) return Say(path, Tr("nothing to repair"));
  return Refuse(path,
                Tr("this file keeps no record of interrupted hides (its file system or its "
                   "attributes refuse one), so a torn tail cannot be told from the picture's "
                   "own bytes"));
}

}  // namespace veyla::cli
