/*
 * Opens the chosen picture as every reader does, waiting only as long as a click may. It examines
 * the picture without the motion-photo look and puts its last bytes into state.readBuffer.
 */
#include "app/commands/chosen_picture.h"

#include <utility>

#include "app/commands/file_locks.h"
#include "carrier/carrier_file.h"

namespace veyla::app {

Result<ChosenPicture> OpenChosen(ProgramState& state, const std::filesystem::path& path) {
  state.readBuffer = ByteString();
  auto opened = OpenForReading(path, ClickLockWait());
  // Set before the error is returned, so a failed open leaves kNoFile.
  state.readFileNumber = opened ? opened.value().file.Handle() : platform::kNoFile;
  if (!opened) return opened.error();
  auto finding = ExamineCarrier(opened.value(), MotionPhotoLook::Skip);
  if (!finding) return finding.error();
  auto tail = carrier::ReadTail(opened.value().file);
  if (!tail) return tail.error();
  state.readBuffer = std::move(tail).value();
  return ChosenPicture{std::move(opened).value(), finding.value()};
}

}  // namespace veyla::app
