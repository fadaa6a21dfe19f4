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
#include "app/window/main_window.h"

namespace veyla::window {

// FILE from the command line as the full path the file dialog would give: a relative name is
// taken relative to `startFolder`, the folder the program was started in (not the one it
// works in afterwards).
std::filesystem::path PicturePathFromArgument(const std::string& argument,
                                              const QString& startFolder);

class QtToolkit : public shell::Toolkit {
 public:
  explicit QtToolkit(FileDialogPrompt prompt = PromptWithFileDialog);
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

}  // namespace veyla::window
