#include "app/commands/carrier_tail.h"
#include "app/commands/handlers.h"
#include "app/commands/status_texts.h"
#include "app/commands/stored_text.h"
#include "carrier/carrier_file.h"
#include "carrier/hidden_block.h"
#include "carrier/password_rules.h"
#include "cipher/message_cipher.h"

namespace veyla::app {

namespace {

void ShowCaption(Window& window, std::string_view utf8) {
  window.SetCaption(StoredText(utf8));
}

// The password the block decrypts with. A block hidden without a password ignores the box,
// whatever it holds. Fails with ErrorKind::PasswordNeeded, or with the box's error when its
// text cannot be stored.
Result<Text> ReadPassword(Window& window, std::int32_t passwordFlag) {
  Text typed;
  if (passwordFlag != 0) {
    auto typedText = window.GetText(EditBox::ReadPassword);
    if (!typedText) return typedText.error();
    typed = std::move(typedText).value();
  }
  auto password = carrier::ChooseReadPassword(passwordFlag, typed);
  if (!password) return Error{ErrorKind::PasswordNeeded};
  return std::move(*password);
}

}  // namespace

void ReadMessage(ProgramState& state, Window& window) {
  window.SetText(EditBox::RevealedMessage, Text());

  // The box may have been emptied since the picture was chosen.
  const auto name = window.GetText(EditBox::FileName);
  if (state.pictureChosen == 0 || (name && name.value().empty())) {
    ShowCaption(window, status::kChoosePictureFirst);
    return;
  }
  if (!name) {
    ShowCaption(window, status::PictureUnreadable(status::UnstorableText(EditBox::FileName)));
    return;
  }

  // A file that cannot be opened or read is said to be so, never taken for an ordinary
  // picture. The file closes when `file` goes, on every path.
  auto file = OpenCarrier(state, PathFromText(name.value()));
  if (!file) {
    ShowCaption(window, status::PictureUnreadable(file.error()));
    return;
  }
  if (!carrier::HasMarker(state.readBuffer)) {
    ShowCaption(window, status::kNothingHidden);
    return;
  }
  ShowCaption(window, status::kCarrierChosen);

  const carrier::Trailer trailer = carrier::ParseTrailer(state.readBuffer);
  state.passwordFlag = trailer.passwordFlag;
  auto password = ReadPassword(window, state.passwordFlag);
  if (!password) {
    ShowCaption(window, password.error().kind == ErrorKind::PasswordNeeded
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
  auto ciphertext = carrier::ReadCiphertext(file.value(), state.cipherLength);
  if (!ciphertext) {
    state.readBuffer = ByteString();
    ShowCaption(window, status::PictureUnreadable(ciphertext.error()));
    return;
  }
  state.readBuffer = std::move(ciphertext).value();
  const auto message = cipher::DecryptMessage(state.readBuffer, state.readPassword);
  if (!message) {
    ShowCaption(window, status::kWrongPasswordOrDamaged);
    return;
  }
  window.SetText(EditBox::RevealedMessage, TextFromBytes(message.value()));
}

}  // namespace veyla::app
