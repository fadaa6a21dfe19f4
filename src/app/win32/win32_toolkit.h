#pragma once
// The Win32 toolkit under the program's life (app/shell/program.h): the main window of
// main_window.h, the thread's message loop, MessageBoxW for the fatal error.
//
// Storage that runs out while a window procedure handles a message must not unwind through the
// system's code that called the procedure. Every procedure of the window does its work inside
// GuardEvent, which turns std::bad_alloc into a call of the out-of-storage handler (the
// program's fatal error) and gives the system `failed` as the message's result.

#include <windows.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <utility>

#include "app/shell/toolkit.h"
#include "app/win32/file_dialog.h"

namespace veyla::win32 {

class MainWindow;

// The handler for the whole process; an empty one ends the process through std::terminate.
void SetOutOfStorageHandler(std::function<void()> handler);

// Calls the handler (never throws).
void ReportOutOfStorage() noexcept;

template <class Work>
LRESULT GuardEvent(Work&& work, LRESULT failed = 0) noexcept {
  try {
    return std::forward<Work>(work)();
  } catch (const std::bad_alloc&) {
    ReportOutOfStorage();
    return failed;
  }
}

// One message of the message loop: the window's own keys first (MainWindow::
// TranslateKeyboard), then the system's translation of keys into characters and the
// procedure of the window the message is for.
void DeliverMessage(MainWindow& window, const MSG& message);

class Win32Toolkit : public shell::Toolkit {
 public:
  explicit Win32Toolkit(FileDialogPrompt prompt = PromptWithOpenFileDialog);
  std::unique_ptr<shell::MainWindow> BuildWindow(
      std::span<const shell::ControlDefinition> controls) override;
  int RunEventLoop(shell::MainWindow& window) override;
  void EndEventLoop(int exitCode) override;
  void ReportStorageFailuresTo(std::function<void()> handler) override;
  void ShowFatalErrorBox(std::string_view text) override;
  std::optional<std::filesystem::path> ProgramFolder() override;

 private:
  FileDialogPrompt prompt_;
};

}  // namespace veyla::win32
