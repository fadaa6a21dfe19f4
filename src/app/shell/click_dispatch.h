#pragma once
// Which handler a click on each push button runs, by the button's role.

#include <functional>
#include <string_view>

#include "app/commands/program_state.h"
#include "app/commands/window.h"

namespace veyla::shell {

using ClickHandler = std::function<void(app::ProgramState&, app::Window&)>;

struct ClickHandlers {
  ClickHandler selectPicture;     // 浏览按钮
  ClickHandler hideMessage;       // 按钮1
  ClickHandler readMessage;       // 按钮4
  ClickHandler loadTestPicture;   // 按钮3 (hidden)
  ClickHandler decryptLastBlock;  // 按钮2 (hidden)
};

// The program's own handlers (app/commands/handlers.h).
ClickHandlers ProgramClickHandlers();

// The handler the button of that name runs; nullptr for a name that is no button's, or a
// button without a handler.
const ClickHandler* HandlerOfButton(const ClickHandlers& handlers, std::string_view button);

}  // namespace veyla::shell
