#pragma once
// The main window (窗口), built from its definition (control_table.h): fixed client area,
// close button and system menu but no minimise or maximise, the button-face background, the
// program's icon. Esc closes it from every control; Tab and Shift+Tab walk the focus cycle.
// A single local file dragged onto the window, whichever control it is over, can be dropped
// there and is reported to the drop listener; what the file dialog would not let the user
// choose (several files, a folder, a file that does not exist) cannot be dropped, and changes
// nothing. Other drags (text onto an edit box) work as usual.
//
// It is the handlers' window (app/commands/window.h). Texts cross there: the window holds Qt
// strings, the handlers UTF-8; multi-line boxes give and take their lines joined by "\r\n".

#include <QString>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "app/shell/control_table.h"
#include "app/shell/toolkit.h"
#include "app/window/file_dialog.h"

class QAbstractButton;

namespace veyla::window {

class PictureBox;

// A file name as the file system holds it, and back.
std::filesystem::path PathFromQString(const QString& name);
QString QStringFromPath(const std::filesystem::path& path);

class MainWindow : public QWidget, public shell::MainWindow {
  Q_OBJECT

 public:
  // Builds the window and every control of `controls`, each visible or hidden as defined, not
  // yet shown. nullptr when the definition does not hold together: a name used twice, a
  // container that is neither the window nor one of its group boxes, or a second file dialog.
  static std::unique_ptr<MainWindow> Create(std::span<const shell::ControlDefinition> controls,
                                            FileDialogPrompt prompt);

  // The control of that name, nullptr when there is none of that kind.
  QObject* Control(std::string_view name) const;
  QAbstractButton* Button(std::string_view name) const;
  PictureBox* Pictures() const;
  FileDialogControl* FileDialog() const;

  Result<std::string> GetText(app::EditBox box) override;
  void SetText(app::EditBox box, std::string_view utf8) override;
  void SetCaption(std::string_view utf8) override;
  void SetPicture(const std::filesystem::path& file) override;
  bool OpenFileDialog() override;
  std::string DialogFileName() override;

  void ListenForClicks(std::function<void(std::string_view button)> clicked) override;
  void ListenForDroppedFiles(
      std::function<void(const std::filesystem::path& file)> dropped) override;
  void AnswerFileDialogWith(std::optional<std::filesystem::path> file) override;
  void ShowFirstTime() override;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  MainWindow() = default;
  bool Build(std::span<const shell::ControlDefinition> controls, FileDialogPrompt prompt);
  void SetWindowProperties();
  bool CreateControls(std::span<const shell::ControlDefinition> controls, FileDialogPrompt prompt);
  void StackInDefinitionOrder(std::span<const shell::ControlDefinition> controls);
  void ChainFocusCycle();
  void CloseOnEscape();
  void AcceptFileDrops();
  // Takes a drag or drop that carries a single local file; false leaves the event alone.
  bool TakeFileDrag(QEvent* event);

  std::map<std::string, QObject*, std::less<>> controls_;
  std::function<void(const std::filesystem::path&)> dropped_;
};

}  // namespace veyla::window
