#pragma once
// The Qt toolkit under the program's life (app/shell/program.h): the main window of
// main_window.h, QApplication's event loop, QMessageBox for the fatal error. Needs a
// QApplication; storage failures in its events reach the program only through a
// VeylaApplication.

#include <QString>
#include <filesystem>
#include <memory>
#include <string>

#include "app/shell/toolkit.h"
#include "app/window/file_dialog.h"

namespace veyla::window {

class MainWindow;

// A file name as the file system holds it, and back.
std::filesystem::path PathFromQString(const QString& name);
QString QStringFromPath(const std::filesystem::path& path);

// FILE from the command line as the full path the file dialog would give: a relative name is
// taken relative to `startFolder`, the folder the program was started in (not the one it
// works in afterwards).
std::filesystem::path PicturePathFromArgument(const std::string& argument,
                                              const QString& startFolder);

class QtToolkit : public shell::Toolkit {
 public:
  explicit QtToolkit(FileDialogPrompt prompt = PromptWithFileDialog);
  ~QtToolkit() override;
  QtToolkit(const QtToolkit&) = delete;
  QtToolkit& operator=(const QtToolkit&) = delete;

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

}  // namespace veyla::window
