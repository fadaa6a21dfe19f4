#include "app/commands/handlers.h"
#include "app/commands/stored_text.h"
#include "carrier/password_rules.h"
#include "cipher/message_cipher.h"

namespace veyla::app {

namespace {

// The fixed test picture: drive D on Windows; elsewhere, where no drive letters exist, a file
// of that odd name in the program's folder.
constexpr const char* kTestPicture = "d:\\8g.jpg";

}  // namespace

void LoadTestPicture(ProgramState& /*state*/, Window& window) {
  // A missing file leaves the box empty.
  window.SetPicture(kTestPicture);
}

void DecryptLastBlock(ProgramState& state, Window& window) {
  // Always the default password, whatever the last hide used, so a hide under a typed
  // password does not show its message here.
  const ByteString message = cipher::DecryptData(state.lastCipherBytes, carrier::kDefaultPassword);
  ShowStoredText(window, EditBox::RevealedMessage, TextFromBytes(message));
}

}  // namespace veyla::app
