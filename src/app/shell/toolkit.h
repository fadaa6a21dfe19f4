#pragma once
// What a window toolkit (Qt, Win32) does for the program; everything else about the program's
// life is the shell's (program.h). A toolkit builds the main window from its definition, runs
// its event loop and shows the fatal error box; the window it builds is the handlers'
// app::Window and reports button clicks by name.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "app/commands/window.h"
#include "app/shell/control_table.h"

namespace veyla::shell {

// The main window as the program's life uses it. Destroying it destroys the window.
class MainWindow : public app::Window {
 public:
  // Called with the button's name on every click of a push button.
  virtual void ListenForClicks(std::function<void(std::string_view button)> clicked) = 0;
  // Called with the full path of a single local file dropped on the window; a window that
  // takes no drops never calls it.
  virtual void ListenForDroppedFiles(
      std::function<void(const std::filesystem::path& file)> dropped) = 0;
  // Makes the file dialog's next opening confirm `file` at once, showing nothing, as if the
  // user had chosen it; nullopt drops an answer that no opening took.
  virtual void AnswerFileDialogWith(std::optional<std::filesystem::path> file) = 0;
  // Shows the window for the first time at its place, the focus on the first control of the
  // focus cycle.
  virtual void ShowFirstTime() = 0;
};

class Toolkit {
 public:
  virtual ~Toolkit() = default;

  // Builds the main window and every control of `controls`, each visible or hidden as
  // defined, not yet shown. nullptr when the definition does not hold together or the system
  // refuses a window.
  virtual std::unique_ptr<MainWindow> BuildWindow(std::span<const ControlDefinition> controls) = 0;
  // Runs the event loop of `window`, which this toolkit built, until the window is closed (0)
  // or EndEventLoop is called (its code).
  virtual int RunEventLoop(MainWindow& window) = 0;
  // Ends the running event loop with `exitCode`.
  virtual void EndEventLoop(int exitCode) = 0;

  // Storage that runs out while the toolkit handles any event calls `handler` instead of
  // ending the process; an empty handler stops that.
  virtual void ReportStorageFailuresTo(std::function<void()> handler) = 0;
  // A modal box owned by no window, with the stop icon and a single OK button; `text` UTF-8.
  virtual void ShowFatalErrorBox(std::string_view text) = 0;
  // The folder that holds the program file; nullopt when the system cannot say.
  virtual std::optional<std::filesystem::path> ProgramFolder() = 0;
};

}  // namespace veyla::shell
