#include "app/commands/file_locks.h"
#include "app/commands/handlers.h"
#include "app/commands/status_texts.h"
#include "app/commands/stored_text.h"
#include "carrier/carrier_file.h"
#include "carrier/password_rules.h"
#include "cipher/message_cipher.h"
#include "platform/file.h"

namespace veyla::app {

namespace {

// Opens the named file (existing, never created) and appends the whole block; on failure the
// file holds exactly what it held before. Another program writing the file is waited for
// briefly. The file closes when `file` goes.
Result<void> AppendHiddenBlock(ProgramState& state, const Text& fileName) {
  auto opened = platform::File::OpenForAppending(PathFromText(fileName));
  if (!opened) return opened.error();
  platform::File file = std::move(opened).value();
  state.writeFileNumber = file.Handle();
  return carrier::AppendBlock(file, state.lastCipherBytes, state.passwordFlag, ClickLockWait());
}

void ShowNotHidden(Window& window, EditBox unstorable) {
  window.SetCaption(StoredText(status::NotHidden(status::UnstorableText(unstorable))));
}

}  // namespace

void HideMessage(ProgramState& state, Window& window) {
  if (state.pictureChosen == 0) {
    window.SetCaption(StoredText(status::kChoosePictureFirst));
    return;
  }
  const auto message = window.GetText(EditBox::Message);
  if (message && message.value().empty()) {
    window.SetCaption(StoredText(status::kNoMessage));
    return;
  }
  // Text that cannot be stored as typed is refused like an empty message: the state keeps the
  // last hide, and nothing is written.
  if (!message) {
    ShowNotHidden(window, EditBox::Message);
    return;
  }
  const auto typedPassword = window.GetText(EditBox::HidePassword);
  if (!typedPassword) {
    ShowNotHidden(window, EditBox::HidePassword);
    return;
  }

  auto chosen = carrier::ChooseHidePassword(typedPassword.value());
  state.hidePassword = std::move(chosen.password);
  state.passwordFlag = chosen.flag;
  auto ciphertext = cipher::EncryptMessage(BytesFromText(message.value()), state.hidePassword);
  if (!ciphertext) {
    // No ciphertext, no block: a trailer alone would announce a message that is not there.
    state.lastCipherBytes = ByteString();
    state.cipherLength = 0;
    window.SetCaption(StoredText(status::HideFailed(ciphertext.error())));
    return;
  }
  state.lastCipherBytes = std::move(ciphertext).value();
  state.cipherLength = static_cast<std::int32_t>(state.lastCipherBytes.size());

  // The box may name another file than the one chosen: the block goes to what it names now.
  const auto fileName = window.GetText(EditBox::FileName);
  if (!fileName) {
    ShowNotHidden(window, EditBox::FileName);
    return;
  }
  const auto appended = AppendHiddenBlock(state, fileName.value());
  // A failure is never reported as success.
  window.SetCaption(
      StoredText(appended ? std::string(status::kHidden) : status::HideFailed(appended.error())));
}

}  // namespace veyla::app
