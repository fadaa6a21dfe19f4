#include "app/commands/file_locks.h"
#include "app/commands/handlers.h"
#include "app/commands/message_operation.h"
#include "app/commands/status_texts.h"
#include "app/commands/stored_text.h"
#include "carrier/carrier_file.h"
#include "carrier/password_rules.h"
#include "cipher/message_cipher.h"
#include "platform/file.h"
#include "platform/file_name.h"

namespace veyla::app {

namespace {

// Opens the named file (existing, never created) and appends the whole block, as every hide
// does: a motion photo is refused, a torn tail is cut off first, and on failure the file holds
// exactly what it held before. Another program writing the file is waited for briefly. The
// file closes when `file` goes. Gives false, having written nothing, for a motion photo.
Result<bool> AppendHiddenBlock(ProgramState& state, const std::filesystem::path& path) {
  auto opened = platform::File::OpenForAppending(path);
  if (!opened) return opened.error();
  platform::File file = std::move(opened).value();
  state.writeFileNumber = file.Handle();
  auto motion = IsMotionPhoto(path);
  if (!motion) return motion.error();
  if (motion.value()) return false;
  carrier::WholeCiphertext pieces(state.lastCipherBytes);
  auto appended = AppendMessage(file, pieces, state.passwordFlag, ClickLockWait(), {});
  if (!appended) return appended.error();
  return true;
}

}  // namespace

void HideMessage(ProgramState& state, Window& window) {
  if (state.pictureChosen == 0) {
    window.SetCaption(status::kChoosePictureFirst);
    return;
  }
  // Text that cannot be stored as typed is refused like an empty message: the state keeps the
  // last hide, and nothing is written.
  const auto message = StoredTextOf(window, EditBox::Message);
  const auto typedPassword = StoredTextOf(window, EditBox::HidePassword);
  const auto refusal = status::HideRefusal(
      message ? Result<std::size_t>(message.value().size()) : message.error(), typedPassword);
  if (refusal) {
    window.SetCaption(*refusal);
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
    window.SetCaption(status::HideFailed(ciphertext.error()));
    return;
  }
  state.lastCipherBytes = std::move(ciphertext).value();
  state.cipherLength = static_cast<std::int32_t>(state.lastCipherBytes.size());

  // The box may name another file than the one chosen: the block goes to what it names now.
  const auto fileName = window.GetText(EditBox::FileName);
  if (!fileName) {
    window.SetCaption(status::NotHidden(status::UnstorableText(EditBox::FileName)));
    return;
  }
  const auto appended = AppendHiddenBlock(state, platform::PathFromUtf8(fileName.value()));
  // A failure is never reported as success.
  if (!appended) {
    window.SetCaption(status::HideFailed(appended.error()));
  } else {
    window.SetCaption(appended.value() ? status::kHidden : status::kMotionPhotoRefused);
  }
}

}  // namespace veyla::app
