#pragma once
// The file-open dialog (通用对话框1) on Qt: a QFileDialog behind the shell's control.

#include <QObject>
#include <QString>
#include <optional>
#include <utility>

#include "app/shell/file_dialog.h"

class QFileDialog;
class QWidget;

namespace veyla::window {

using FileDialogPrompt = shell::FileDialogControl<QString, QWidget*>::Prompt;

// Title, the single "*.jpg" filter (behind it .jpg and .jpeg, in any letter case), existing
// files only, Qt's own (non-native) dialog so it behaves the same on every platform.
void ConfigurePictureFileDialog(QFileDialog& dialog);

// The program's prompt: a QFileDialog configured as above, offering `offered` (the last
// choice, a full path) so that it opens in that file's folder. Before any picture was chosen
// it opens in the user's Pictures folder (XDG) when it exists, else the home folder; never in
// the working folder, which is the program's own.
std::optional<QString> PromptWithFileDialog(QWidget* owner, const QString& offered);

// The shell's control as a QObject of the window, so that it carries the control's name.
class FileDialogControl : public QObject, public shell::FileDialogControl<QString, QWidget*> {
  Q_OBJECT

 public:
  // `owner` is the window the dialog is modal over.
  FileDialogControl(Prompt prompt, QWidget* owner, QObject* parent)
      : QObject(parent), shell::FileDialogControl<QString, QWidget*>(std::move(prompt), owner) {}
};

}  // namespace veyla::window
