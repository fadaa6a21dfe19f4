#include "app/commands/handlers.h"
#include "app/commands/status_texts.h"
#include "app/commands/stored_text.h"
#include "carrier/carrier_file.h"
#include "carrier/hidden_block.h"
#include "platform/file.h"

namespace veyla::app {

void SelectPicture(ProgramState& state, Window& window) {
  // A cancelled dialog keeps whatever the box holds, so a typed name is checked too.
  if (window.OpenFileDialog()) {
    window.SetText(EditBox::FileName, window.DialogFileName());
  }
  const Text name = window.GetText(EditBox::FileName);
  if (name.empty()) {
    return;
  }
  const auto path = PathFromText(name);
  window.SetPicture(path);
  // The name is taken up whether or not the file could be shown.
  state.pictureChosen = 1;

  // Checking needs only to read, so a read-only carrier is still recognised. A file that
  // cannot be opened (missing, not a regular file) reads as nothing: no marker. The file
  // closes when `carrierFile` goes.
  platform::File carrierFile = platform::File::OpenForReading(path).value_or(platform::File());
  state.readFileNumber = carrierFile.Handle();
  state.readBuffer = carrier::ReadTail(carrierFile).value_or(ByteString());
  window.SetCaption(StoredText(carrier::HasMarker(state.readBuffer) ? status::kCarrierChosen
                                                                    : status::kOrdinaryPicture));
}

}  // namespace veyla::app
