#include "app/commands/handlers.h"
#include "app/commands/status_texts.h"
#include "app/commands/stored_text.h"
#include "carrier/carrier_file.h"
#include "carrier/password_rules.h"
#include "cipher/message_cipher.h"
#include "platform/file.h"

namespace veyla::app {

namespace {

// Opens the named file (existing, never created) and appends the whole block in one request;
// on failure the file holds exactly what it held before. The file closes when `file` goes.
Result<void> AppendHiddenBlock(ProgramState& state, const Text& fileName) {
  auto opened = platform::File::OpenForAppending(PathFromText(fileName));
  if (!opened) return opened.error();
  platform::File file = std::move(opened).value();
  state.writeFileNumber = file.Handle();
  return carrier::AppendBlock(file, state.lastCipherBytes, state.passwordFlag);
}

}  // namespace

void HideMessage(ProgramState& state, Window& window) {
  if (state.pictureChosen == 0) {
    window.SetCaption(StoredText(status::kChoosePictureFirst));
    return;
  }
  const Text message = window.GetText(EditBox::Message);
  if (message.empty()) {
    window.SetCaption(StoredText(status::kNoMessage));
    return;
  }

  auto chosen = carrier::ChooseHidePassword(window.GetText(EditBox::HidePassword));
  state.hidePassword = std::move(chosen.password);
  state.passwordFlag = chosen.flag;
  state.lastCipherBytes = cipher::EncryptData(BytesFromText(message), state.hidePassword);
  state.cipherLength = static_cast<std::int32_t>(state.lastCipherBytes.size());

  // The box may name another file than the one chosen: the block goes to what it names now.
  const auto appended = AppendHiddenBlock(state, window.GetText(EditBox::FileName));
  // A failure is never reported as success.
  window.SetCaption(
      StoredText(appended ? std::string(status::kHidden) : status::HideFailed(appended.error())));
}

}  // namespace veyla::app
