#pragma once
// The program's life from the window's creation to its end.
//
// Run(): the state values start zero or empty; ReleaseGlobals goes into the exit routine slot;
// the window is built from its definition, OnMainWindowCreated runs, and only then is the
// window shown; the message loop hands each click to its handler. After the window is closed
// and destroyed the slot's routine runs once and Run() gives 0.
//
// Two conditions are fatal: the window cannot be built, or storage cannot be obtained (in a
// handler or anywhere in the message loop, see event_guard.h). Then the slot is cleared
// without running it, no handler runs any more, the fatal error box is shown, and the process
// ends with exit code -1.

#include <windows.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/commands/program_state.h"
#include "app/commands/window.h"
#include "app/win32/file_dialog.h"
#include "app/window/control_table.h"

namespace veyla::win32 {

class MainWindow;
class WindowOperations;

using ClickHandler = std::function<void(app::ProgramState&, app::Window&)>;

// A push button and the handler its click runs.
struct ClickBinding {
  std::string_view button;
  ClickHandler handler;
};

// The program's own handlers (app/commands/handlers.h), each on its button.
std::vector<ClickBinding> ProgramClickBindings();

enum class FatalCause { WindowNotBuilt, OutOfStorage };

// The fatal error box's text: a run-time error, which condition, and for storage the number of
// bytes asked for (when known), in decimal.
std::wstring FatalErrorText(FatalCause cause, std::optional<std::size_t> bytes);

// A modal box owned by no window, with the stop icon and a single OK button; while it is
// shown the program's window takes no input.
void ShowFatalErrorBox(const std::wstring& text);

// Ends the process at once with `exitCode`, running no exit routine.
[[noreturn]] void EndProcessNow(int exitCode);

// Everything Run() calls out to; tests replace parts of it.
struct ProgramHooks {
  std::function<void(app::ProgramState&)> onMainWindowCreated;
  std::function<void(app::ProgramState&)> releaseGlobals;
  std::vector<ClickBinding> clicks;
  FileDialogPrompt prompt = PromptWithOpenFileDialog;
  std::function<void(const std::wstring&)> showFatalErrorBox = ShowFatalErrorBox;
  // Never returns in the program. Where it does (tests), the message loop is ended with the
  // code instead and Run() gives it.
  std::function<void(int)> endProcess = EndProcessNow;
  std::span<const window::ControlDefinition> controls = window::kControls;
};

// The program's own handlers and behaviour.
ProgramHooks ProgramDefaultHooks();

// One message of the message loop: the window's own keys first (MainWindow::
// TranslateKeyboard), then the system's translation of keys into characters and the
// procedure of the window the message is for.
void DeliverMessage(MainWindow& window, const MSG& message);

class Program {
 public:
  explicit Program(ProgramHooks hooks);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Gives the message loop's exit code: 0 after a close.
  int Run();

  // Storage could not be obtained: the fatal error (see above). Does nothing after the first.
  void FailForLackOfStorage();

  const app::ProgramState& State() const { return state_; }
  // The window while it exists.
  MainWindow* Window() const { return window_.get(); }

 private:
  void Fail(FatalCause cause, std::optional<std::size_t> bytes);
  void RunClickHandler(std::string_view button);
  int RunMessageLoop();

  ProgramHooks hooks_;
  app::ProgramState state_;
  std::function<void()> exitRoutine_;  // the exit routine slot
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<WindowOperations> operations_;
  bool failed_ = false;
  bool looping_ = false;  // a quit request is posted only to a running message loop
};

}  // namespace veyla::win32
