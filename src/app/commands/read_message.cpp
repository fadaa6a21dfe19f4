#include "app/commands/chosen_picture.h"
#include "app/commands/handlers.h"
#include "app/commands/message_operation.h"
#include "app/commands/status_texts.h"
#include "app/commands/stored_text.h"
#include "carrier/carrier_file.h"
#include "carrier/hidden_block.h"
#include "cipher/message_cipher.h"
#include "platform/file_name.h"

namespace veyla::app {

void ReadMessage(ProgramState& state, Window& window) {
  window.SetText(EditBox::RevealedMessage, {});

  // The box may have been emptied since the picture was chosen.
  const auto name = window.GetText(EditBox::FileName);
  if (state.pictureChosen == 0 || (name && name.value().empty())) {
    window.SetCaption(status::kChoosePictureFirst);
    return;
  }
  if (!name) {
    window.SetCaption(status::PictureUnreadable(status::UnstorableText(EditBox::FileName)));
    return;
  }

  // A file that cannot be opened or read is said to be so, never taken for an ordinary
  // picture. The file closes when `opened` goes, on every path.
  auto opened = OpenChosen(state, platform::PathFromUtf8(name.value()));
  if (!opened) {
    window.SetCaption(status::PictureUnreadable(opened.error()));
    return;
  }
  if (opened.value().finding.state == CarrierState::TornTail) {
    window.SetCaption(status::kTornTail);
    return;
  }
  // A trailer whose block cannot fit is read all the same, and found damaged: the reader asked
  // for the message, and is told it cannot be had.
  if (!carrier::HasMarker(state.readBuffer)) {
    window.SetCaption(status::kNothingHidden);
    return;
  }
  window.SetCaption(status::kCarrierChosen);

  const carrier::Trailer trailer = carrier::ParseTrailer(state.readBuffer);
  state.passwordFlag = trailer.passwordFlag;
  // A block hidden without a password ignores the box, whatever it holds.
  auto password = PasswordToRead(state.passwordFlag,
                                 [&] { return StoredTextOf(window, EditBox::ReadPassword); });
  if (!password) {
    window.SetCaption(password.error().kind == ErrorKind::PasswordNeeded
                          ? std::string(status::kPasswordNeeded)
                          : status::UnstorableText(EditBox::ReadPassword));
    return;
  }
  state.readPassword = std::move(password).value();

  // An empty block holds the empty message.
  state.cipherLength = trailer.cipherLength;
  if (state.cipherLength == 0) {
    state.readBuffer = ByteString();
    return;
  }
  // A length that does not fit the file gives no ciphertext, which decrypts to nothing.
  auto ciphertext = carrier::ReadCiphertext(opened.value().carrier.file, state.cipherLength);
  if (!ciphertext) {
    state.readBuffer = ByteString();
    window.SetCaption(status::PictureUnreadable(ciphertext.error()));
    return;
  }
  state.readBuffer = std::move(ciphertext).value();
  const auto message = cipher::DecryptMessage(state.readBuffer, state.readPassword);
  if (!message) {
    window.SetCaption(status::kWrongPasswordOrDamaged);
    return;
  }
  ShowStoredText(window, EditBox::RevealedMessage, TextFromBytes(message.value()));
}

}  // namespace veyla::app
