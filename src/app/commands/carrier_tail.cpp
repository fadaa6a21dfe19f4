/*
 * Opens a carrier for choosing or reading: the file's handle goes into the program state, the file
 * is share-locked, whether it ends in a torn tail is noted, and its last bytes go into
 * state.readBuffer.
 */
#include "app/commands/carrier_tail.h"

#include <utility>

#include "app/commands/file_locks.h"
#include "carrier/carrier_file.h"

namespace veyla::app {

Result<ChosenCarrier> OpenCarrier(ProgramState& state, const std::filesystem::path& path) {
  // Emptied first, so that any failure below leaves no earlier trailer behind.
  state.readBuffer = ByteString();
  auto opened = platform::File::OpenForReading(path);
  state.readFileNumber = opened ? opened.value().Handle() : platform::kNoFile;
  if (!opened) return opened.error();
  ChosenCarrier chosen{std::move(opened).value()};
  // Held until the file closes: the trailer and the ciphertext come from the same block.
  if (!LockForReading(chosen.file)) return Error{ErrorKind::Busy, 0, "lock"};
  auto torn = carrier::InspectTail(chosen.file);
  if (!torn) return torn.error();
  chosen.tornTail = torn.value().state == carrier::TailState::Torn;
  auto tail = carrier::ReadTail(chosen.file);
  if (!tail) return tail.error();
  state.readBuffer = std::move(tail).value();
  return chosen;
}

}  // namespace veyla::app
