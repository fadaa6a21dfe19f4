/*
 * Binds push-button names to the handler slots of a ClickHandlers set. The binding table is built
 * afresh on each lookup from the set passed in, so any set, with some slots left empty, can be
 * looked up.
 */
#include "app/shell/click_dispatch.h"

#include <utility>

#include "app/commands/handlers.h"
#include "app/shell/control_table.h"

namespace veyla::shell {

ClickHandlers ProgramClickHandlers() {
  return {app::SelectPicture, app::HideMessage, app::ReadMessage, app::LoadTestPicture,
          app::DecryptLastBlock};
}

const ClickHandler* HandlerOfButton(const ClickHandlers& handlers, std::string_view button) {
  const std::pair<std::string_view, const ClickHandler*> bindings[] = {
      {control::kBrowseButton, &handlers.selectPicture},
      {control::kHideButton, &handlers.hideMessage},
      {control::kReadButton, &handlers.readMessage},
      {control::kTestPictureButton, &handlers.loadTestPicture},
      {control::kDecryptLastButton, &handlers.decryptLastBlock},
  };
  for (const auto& [name, handler] : bindings) {
    if (name == button) {
      // An empty std::function counts as no handler, so this lookup never hands out one that
      // cannot be called.
      return *handler ? handler : nullptr;
    }
  }
  return nullptr;
}

}  // namespace veyla::shell
