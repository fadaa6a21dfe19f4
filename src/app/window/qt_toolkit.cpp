#include "app/window/qt_toolkit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <utility>

#include "app/window/controls.h"
#include "app/window/main_window.h"
#include "app/window/veyla_application.h"

namespace veyla::window {

std::filesystem::path PicturePathFromArgument(const std::string& argument,
                                              const QString& startFolder) {
  return PathFromQString(
      QDir::cleanPath(QDir(startFolder).absoluteFilePath(QFile::decodeName(argument.c_str()))));
}

QtToolkit::QtToolkit(FileDialogPrompt prompt) : prompt_(std::move(prompt)) {}

std::unique_ptr<shell::MainWindow> QtToolkit::BuildWindow(
    std::span<const shell::ControlDefinition> controls) {
  return MainWindow::Create(controls, prompt_);
}

int QtToolkit::RunEventLoop(shell::MainWindow&) {
  return QApplication::exec();
}

void QtToolkit::EndEventLoop(int exitCode) {
  QCoreApplication::exit(exitCode);
}

void QtToolkit::ReportStorageFailuresTo(std::function<void()> handler) {
  if (auto* application = qobject_cast<VeylaApplication*>(QCoreApplication::instance())) {
    application->SetOutOfStorageHandler(std::move(handler));
  }
}

void QtToolkit::ShowFatalErrorBox(std::string_view text) {
  QMessageBox box(QMessageBox::Critical, QStringFromUtf8(shell::kWindowTitle),
                  QStringFromUtf8(text), QMessageBox::Ok, nullptr);
  box.exec();
}

std::optional<std::filesystem::path> QtToolkit::ProgramFolder() {
  return PathFromQString(QCoreApplication::applicationDirPath());
}

}  // namespace veyla::window
