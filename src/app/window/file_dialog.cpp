#include "app/window/file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <utility>

namespace veyla::window {

void ConfigurePictureFileDialog(QFileDialog& dialog) {
  dialog.setWindowTitle(QStringLiteral("请输入欲加解密的文件名："));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  // Qt takes the patterns from the trailing ASCII parentheses; hiding the details shows the
  // entry exactly as "JPEG图形文件（*.jpg）". Cameras and other systems also write .jpeg and
  // upper-case names, which the one entry lets through too.
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  dialog.setNameFilter(
      QStringLiteral("JPEG图形文件（*.jpg） (%1)").arg(QLatin1String(kPictureNamePatterns)));
}

QString InitialPictureFolder() {
  QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) {
    return pictures;
  }
  return QDir::homePath();
}

void OfferInFileDialog(QFileDialog& dialog, const QString& offered) {
  if (offered.isEmpty()) {
    dialog.setDirectory(InitialPictureFolder());
  } else {
    dialog.selectFile(offered);
  }
}

std::optional<QString> PromptWithFileDialog(QWidget* owner, const QString& offered) {
  QFileDialog dialog(owner);
  ConfigurePictureFileDialog(dialog);
  OfferInFileDialog(dialog, offered);
  if (dialog.exec() != QDialog::Accepted) {
    return std::nullopt;
  }
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) {
    return std::nullopt;
  }
  return QFileInfo(chosen.first()).absoluteFilePath();
}

FileDialogControl::FileDialogControl(FileDialogPrompt prompt, QWidget* owner, QObject* parent)
    : QObject(parent), prompt_(std::move(prompt)), owner_(owner) {}

bool FileDialogControl::Open() {
  const std::optional<QString> chosen =
      answer_ ? std::exchange(answer_, std::nullopt) : prompt_(owner_, fileName_);
  if (!chosen) {
    return false;
  }
  fileName_ = *chosen;
  return true;
}

}  // namespace veyla::window
