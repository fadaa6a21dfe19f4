/*
 * Carries out the shell's window operations on the Qt MainWindow, looking each control up by its
 * name. When a control is missing, an operation does nothing or gives an empty result. Text
 * crosses between UTF-8 std::string and QString here, and multi-line boxes have their line breaks
 * turned between "\n" and "\r\n".
 */
#include "app/window/window_operations.h"

#include <QFile>
#include <QLineEdit>
#include <string>
#include <string_view>

#include "app/window/edit_boxes.h"
#include "app/window/file_dialog.h"
#include "app/window/labels.h"
#include "app/window/main_window.h"
#include "app/window/picture_box.h"
#include "app/window/utf8_text.h"

namespace veyla::window {
namespace {

using shell::ControlName;

std::string Utf8FromQString(const QString& shown) {
  const QByteArray utf8 = shown.toUtf8();
  return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

}  // namespace

Result<std::string> WindowOperations::GetText(app::EditBox box) {
  const std::string_view name = ControlName(box);
  // Multi-line boxes are tried first. A name found as neither kind of box yields an empty string
  // rather than an error.
  if (const MultiLineEdit* lines = window_.MultiLine(name)) {
    QString shown = lines->toPlainText();
    // For example, Qt holds "a\nb", and the handlers get "a\r\nb".
    shown.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return Utf8FromQString(shown);
  }
  if (const QLineEdit* line = window_.LineEdit(name)) {
    return Utf8FromQString(line->text());
  }
  return std::string();
}

void WindowOperations::SetText(app::EditBox box, std::string_view utf8) {
  const std::string_view name = ControlName(box);
  QString shown = QStringFromUtf8(utf8);
  if (MultiLineEdit* lines = window_.MultiLine(name)) {
    // This is the reverse of GetText: "a\r\nb" shows as the two lines "a" and "b".
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines->setPlainText(shown);
  } else if (QLineEdit* line = window_.LineEdit(name)) {
    line->setText(shown);
  }
}

void WindowOperations::SetCaption(std::string_view utf8) {
  if (StatusLine* status = window_.Status()) {
    status->setText(QStringFromUtf8(utf8));
    // repaint draws at once rather than waiting for the event loop, so the caption shows even
    // while a handler keeps the loop busy.
    status->repaint();
  }
}

void WindowOperations::ShowPictureFile(const std::filesystem::path& file) {
  if (PictureBox* pictures = window_.Pictures()) {
    pictures->ShowPictureFile(file);
  }
}

bool WindowOperations::ChooseFileInDialog() {
  FileDialogControl* dialog = window_.FileDialog();
  // False when there is no dialog control; otherwise the result of Open().
  return dialog != nullptr && dialog->Open();
}

std::string WindowOperations::ChosenFileName() {
  const FileDialogControl* dialog = window_.FileDialog();
  // toStdString converts the file name to UTF-8.
  return dialog == nullptr ? std::string() : dialog->FileName().toStdString();
}

}  // namespace veyla::window
