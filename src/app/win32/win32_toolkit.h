#pragma once
// The Win32 toolkit under the program's life (app/shell/program.h): the main window of
// main_window.h, the thread's message loop, MessageBoxW for the fatal error. Storage that
// runs out in a window procedure reaches the program through event_guard.h. The window takes
// no dropped files.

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
  ~Win32Toolkit() override;
  Win32Toolkit(const Win32Toolkit&) = delete;
  Win32Toolkit& operator=(const Win32Toolkit&) = delete;

  bool BuildWindow(std::span<const shell::ControlDefinition> controls) override;
  app::Window& Operations() override;
  void ListenForClicks(std::function<void(std::string_view button)> clicked) override;
  void ListenForDroppedFiles(
      std::function<void(const std::filesystem::path& file)> dropped) override;
  void AnswerFileDialogWith(std::optional<std::filesystem::path> file) override;
  void ShowWindowFirstTime() override;
  int RunEventLoop() override;
  void EndEventLoop(int exitCode) override;
  void DestroyWindow() override;
  void ReportStorageFailuresTo(std::function<void()> handler) override;
  void ShowFatalErrorBox(std::string_view text) override;
  std::optional<std::filesystem::path> ProgramFolder() override;

  // The window while it exists.
  MainWindow* Window() const { return window_.get(); }

 private:
  FileDialogPrompt prompt_;
  std::unique_ptr<MainWindow> window_;
};

}  // namespace veyla::win32
