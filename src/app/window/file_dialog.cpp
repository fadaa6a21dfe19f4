#include "app/window/file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <utility>

namespace veyla::window {
namespace {

// The patterns behind the one filter entry.
constexpr const char* kPictureNamePatterns = "*.[jJ][pP][gG] *.[jJ][pP][eE][gG]";

QString InitialPictureFolder() {
  QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) {
    return pictures;
  }
  return QDir::homePath();
}

}  // namespace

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

std::optional<QString> PromptWithFileDialog(QWidget* owner, const QString& offered) {
  QFileDialog dialog(owner);
  ConfigurePictureFileDialog(dialog);
  if (offered.isEmpty()) {
    dialog.setDirectory(InitialPictureFolder());
  } else {
    dialog.selectFile(offered);
  }
  if (dialog.exec() != QDialog::Accepted) {
    return std::nullopt;
  }
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) {
    return std::nullopt;
  }
  return QFileInfo(chosen.first()).absoluteFilePath();
}

}  // namespace veyla::window
