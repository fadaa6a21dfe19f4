#include "app/window/window_operations.h"

#include <QFile>
#include <QLineEdit>
#include <string_view>

#include "app/window/edit_boxes.h"
#include "app/window/file_dialog.h"
#include "app/window/labels.h"
#include "app/window/main_window.h"
#include "app/window/picture_box.h"
#include "app/window/utf8_text.h"
#include "text/encoding.h"

namespace veyla::window {
namespace {

using shell::ControlName;

std::string_view Utf8View(const QByteArray& utf8) {
  return std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

// What was typed, or the error when GB18030 cannot carry it unchanged.
Result<Text> CheckedStoredFromQString(const QString& shown) {
  return text::EncodeGb18030(Utf8View(shown.toUtf8()));
}

QString QStringFromStored(const Text& stored) {
  return QStringFromUtf8(text::Utf8FromGb18030(TextUpToZero(stored)));
}

}  // namespace

Result<Text> WindowOperations::GetText(app::EditBox box) {
  const std::string_view name = ControlName(box);
  if (const MultiLineEdit* lines = window_.MultiLine(name)) {
    QString shown = lines->toPlainText();
    shown.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return CheckedStoredFromQString(shown);
  }
  if (const QLineEdit* line = window_.LineEdit(name)) {
    return CheckedStoredFromQString(line->text());
  }
  return Text();
}

void WindowOperations::SetText(app::EditBox box, const Text& text) {
  const std::string_view name = ControlName(box);
  QString shown = QStringFromStored(text);
  if (MultiLineEdit* lines = window_.MultiLine(name)) {
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines->setPlainText(shown);
  } else if (QLineEdit* line = window_.LineEdit(name)) {
    line->setText(shown);
  }
}

void WindowOperations::SetCaption(const Text& text) {
  if (StatusLine* status = window_.Status()) {
    status->setText(QStringFromStored(text));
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
  return dialog != nullptr && dialog->Open();
}

std::string WindowOperations::ChosenFileName() {
  const FileDialogControl* dialog = window_.FileDialog();
  return dialog == nullptr ? std::string() : dialog->FileName().toStdString();
}

}  // namespace veyla::window
