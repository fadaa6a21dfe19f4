#include "app/commands/carrier_tail.h"

#include <utility>

#include "app/commands/file_locks.h"
#include "carrier/carrier_file.h"

namespace veyla::app {

Result<platform::File> OpenCarrier(ProgramState& state, const std::filesystem::path& path) {
  state.readBuffer = ByteString();
  auto opened = platform::File::OpenForReading(path);
  state.readFileNumber = opened ? opened.value().Handle() : platform::kNoFile;
  if (!opened) return opened.error();
  // Held until the file closes: the trailer and the ciphertext come from the same block.
  if (!LockForReading(opened.value())) return Error{ErrorKind::Busy, 0, "lock"};
  auto tail = carrier::ReadTail(opened.value());
  if (!tail) return tail.error();
  state.readBuffer = std::move(tail).value();
  return opened;
}

}  // namespace veyla::app
