#pragma once
// The Qt toolkit under the program's life (app/shell/program.h): the main window of
// main_window.h, QApplication's event loop, QMessageBox for the fatal error; and the program's
// QApplication with what goes with its start-up. The toolkit needs a QApplication; storage
// failures in its events reach the program only through a VeylaApplication.

#include <QApplication>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/shell/toolkit.h"
#include "app/window/file_dialog.h"
#include "app/window/main_window.h"

namespace veyla::window {

// Storage that runs out anywhere in the event loop (std::bad_alloc out of any event's
// handling) becomes the program's fatal error instead of ending the process through
// std::terminate.
class VeylaApplication : public QApplication {
  Q_OBJECT

 public:
  VeylaApplication(int& argc, char** argv);

  // Called when an event's handling ran out of storage; without one the exception goes on.
  void SetOutOfStorageHandler(std::function<void()> handler) { outOfStorage_ = std::move(handler); }

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  std::function<void()> outOfStorage_;
};

// Qt ends the process with abort() (exit status 134) when it finds no display to open
// windows on, after several lines about platform plugins, before any of the program's code
// can act. While a StartUpMessages object lives, Qt's messages are held back instead; a fatal
// one (Qt could not start on any display) ends the process with kExitNoDisplay
// (app/shell/command_line.h) after one line on standard error saying that no graphical display was
// found. When the object goes, the held messages go out as usual.
//
// Create one just before the QApplication and drop it right after.
class StartUpMessages {
 public:
  StartUpMessages();
  ~StartUpMessages();
  StartUpMessages(const StartUpMessages&) = delete;
  StartUpMessages& operator=(const StartUpMessages&) = delete;
};

// Qt's own texts in Chinese, like the rest of the window: the file dialog's labels, buttons,
// columns and messages ("File not found" and the like) come from Qt, not from the program.
// Loads Qt's Simplified Chinese translations from the Qt installation (Debian:
// qt6-translations-l10n) and installs them for the running application, which owns them.
// False when they are not installed; Qt's English texts then stay.
bool InstallQtChineseTranslations();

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
