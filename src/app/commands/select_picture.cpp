#include "app/commands/chosen_picture.h"
#include "app/commands/handlers.h"
#include "app/commands/status_texts.h"
#include "carrier/hidden_block.h"
#include "platform/file_name.h"

namespace veyla::app {

void SelectPicture(ProgramState& state, Window& window) {
  // A cancelled dialog keeps whatever the box holds, so a typed name is checked too.
  if (window.OpenFileDialog()) {
    window.SetText(EditBox::FileName, window.DialogFileName());
  }
  const auto name = window.GetText(EditBox::FileName);
  if (name && name.value().empty()) {
    return;
  }
  // The name is taken up whether or not the file could be shown.
  const auto path = name ? platform::PathFromUtf8(name.value()) : std::filesystem::path();
  window.SetPicture(path);
  state.pictureChosen = 1;
  if (!name) {
    window.SetCaption(status::PictureUnreadable(status::UnstorableText(EditBox::FileName)));
    return;
  }

  // A file that cannot be opened or read (missing, not a regular file, not readable) is said
  // to be so: it is no ordinary picture, nor known to hold nothing. The file closes when
  // `opened` goes.
  const auto opened = OpenChosen(state, path);
  if (!opened) {
    window.SetCaption(status::PictureUnreadable(opened.error()));
    return;
  }
  // The window goes by the marker alone: a trailer whose length cannot fit is a carrier whose
  // message is damaged, which reading it then says, rather than an ordinary picture.
  const bool torn = opened.value().finding.state == CarrierState::TornTail;
  window.SetCaption(torn                                   ? status::kTornTail
                    : carrier::HasMarker(state.readBuffer) ? status::kCarrierChosen
                                                           : status::kOrdinaryPicture);
}

}  // namespace veyla::app
