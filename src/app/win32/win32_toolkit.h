#pragma once
// The Win32 toolkit under the program's life (app/shell/program.h): the main window of
// main_window.h, the thread's message loop, MessageBoxW for the fatal error. Storage that
// runs out in a window procedure reaches the program through event_guard.h.

#include <windows.h>

#include <filesystem>
#include <memory>

#include "app/shell/toolkit.h"
#include "app/win32/file_dialog.h"

namespace veyla::win32 {

class MainWindow;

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
