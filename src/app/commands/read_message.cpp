#include "app/commands/handlers.h"
#include "app/commands/status_texts.h"
#include "app/commands/stored_text.h"
#include "carrier/carrier_file.h"
#include "carrier/hidden_block.h"
#include "carrier/password_rules.h"
#include "cipher/message_cipher.h"
#include "platform/file.h"

namespace veyla::app {

void ReadMessage(ProgramState& state, Window& window) {
  window.SetText(EditBox::RevealedMessage, Text());

  // The box may have been emptied since the picture was chosen.
  const Text name = window.GetText(EditBox::FileName);
  if (state.pictureChosen == 0 || name.empty()) {
    window.SetCaption(StoredText(status::kChoosePictureFirst));
    return;
  }

  // Reading needs only read access, so a read-only carrier can be read. A file that cannot be
  // opened or read reads as nothing; the file closes when `file` goes, on every path.
  platform::File file =
      platform::File::OpenForReading(PathFromText(name)).value_or(platform::File());
  state.readFileNumber = file.Handle();
  state.readBuffer = carrier::ReadTail(file).value_or(ByteString());
  if (!carrier::HasMarker(state.readBuffer)) {
    window.SetCaption(StoredText(status::kNothingHidden));
    return;
  }
  window.SetCaption(StoredText(status::kCarrierChosen));

  const carrier::Trailer trailer = carrier::ParseTrailer(state.readBuffer);
  state.passwordFlag = trailer.passwordFlag;
  auto password =
      carrier::ChooseReadPassword(state.passwordFlag, window.GetText(EditBox::ReadPassword));
  if (!password) {
    window.SetCaption(StoredText(status::kPasswordNeeded));
    return;
  }
  state.readPassword = std::move(*password);

  // A length that does not fit the file gives no ciphertext, which decrypts to nothing.
  state.cipherLength = trailer.cipherLength;
  state.readBuffer = carrier::ReadCiphertext(file, state.cipherLength).value_or(ByteString());
  const ByteString message = cipher::DecryptData(state.readBuffer, state.readPassword);
  window.SetText(EditBox::RevealedMessage, TextFromBytes(message));
}

}  // namespace veyla::app
