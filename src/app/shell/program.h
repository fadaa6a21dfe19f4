#pragma once
// The window program's life from the window's creation to its end, the same over every
// toolkit.
//
// Run(): the state values start zero or empty; ReleaseGlobals goes into the exit routine slot;
// the window is built from its definition, OnMainWindowCreated runs, and only then is the
// window shown; the event loop hands each click to its handler. After the window is closed
// and destroyed the slot's routine runs once and Run() gives 0.
//
// Two conditions are fatal: the window cannot be built, or storage cannot be obtained (in a
// handler, or anywhere in the event loop as the toolkit reports it). Then the slot is cleared
// without running it, no handler runs any more, the fatal error box is shown, and the process
// ends with exit code -1.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/commands/program_state.h"
#include "app/shell/control_table.h"
#include "app/shell/toolkit.h"

namespace veyla::shell {

// Which handler a click on each push button runs, by the button's role.
using ClickHandler = std::function<void(app::ProgramState&, app::Window&)>;
struct ClickHandlers {
  ClickHandler selectPicture;     // 浏览按钮
  ClickHandler hideMessage;       // 按钮1
  ClickHandler readMessage;       // 按钮4
  ClickHandler loadTestPicture;   // 按钮3 (hidden)
  ClickHandler decryptLastBlock;  // 按钮2 (hidden)
};

enum class FatalCause { WindowNotBuilt, OutOfStorage };

// The fatal error box's text (UTF-8): a run-time error, which condition, and for storage the
// number of bytes asked for (when known), in decimal.
std::string FatalErrorText(FatalCause cause, std::optional<std::size_t> bytes);

// Ends the process at once, running no exit routine and no destructor.
[[noreturn]] void EndProcessNow(int exitCode);

// What the fatal error box can say about storage that could not be obtained: the size of the
// last allocation that failed. The program's operator new (operator_new.cpp) records it; where
// that allocator is not in use (sanitizer builds) the size stays unknown.
void RecordFailedAllocation(std::size_t bytes) noexcept;

// Makes the folder that holds the program file the working folder, so that a relative file
// name typed into the file-name box is taken relative to it. False (the working folder
// unchanged) when the toolkit cannot say where the program file is.
bool EnterProgramFolder(Toolkit& toolkit);

// The picture a drop on the window chooses, from the files it carries (an empty path for an
// item that is no local file): exactly one, a file that exists and is no folder, as the file
// dialog would let the user choose it; nullopt refuses the drop.
std::optional<std::filesystem::path> DroppedPicture(std::span<const std::filesystem::path> files);

// Everything Run() calls out to besides the toolkit; tests replace parts of it.
struct ProgramHooks {
  std::function<void(app::ProgramState&)> onMainWindowCreated;
  std::function<void(app::ProgramState&)> releaseGlobals;
  ClickHandlers clicks;
  // Empty: the toolkit's box.
  std::function<void(const std::string&)> showFatalErrorBox;
  // Never returns in the program. Where it does (tests), the event loop is ended with the
  // code instead and Run() gives it.
  std::function<void(int)> endProcess = EndProcessNow;
  std::span<const ControlDefinition> controls = kControls;
};

// The program's own handlers and behaviour.
ProgramHooks ProgramDefaultHooks();

class Program {
 public:
  // `toolkit` must outlive this object.
  Program(Toolkit& toolkit, ProgramHooks hooks);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Gives the event loop's exit code: 0 after a close. With `startingPicture` (a full path)
  // the window, once shown, chooses that picture first, exactly as through the file dialog.
  int Run(const std::optional<std::filesystem::path>& startingPicture = std::nullopt);

  // Storage could not be obtained: the fatal error (see above). Does nothing after the first.
  void FailForLackOfStorage();

  const app::ProgramState& State() const { return state_; }
  // The main window while it exists.
  MainWindow* Window() const { return window_.get(); }

 private:
  bool BuildWindow();
  bool StartUp(const std::optional<std::filesystem::path>& startingPicture);
  void Fail(FatalCause cause, std::optional<std::size_t> bytes);
  void RunClickHandler(std::string_view button);
  // Runs the browse button's handler with the file dialog answering `file`, so the picture
  // is chosen exactly as through the dialog (a file given at start-up or dropped on the
  // window).
  void ChoosePicture(const std::filesystem::path& file);

  Toolkit& toolkit_;
  ProgramHooks hooks_;
  std::unique_ptr<MainWindow> window_;
  app::ProgramState state_;
  std::function<void()> exitRoutine_;  // the exit routine slot
  bool looping_ = false;               // an end request goes only to a running event loop
  bool failed_ = false;
};

}  // namespace veyla::shell
