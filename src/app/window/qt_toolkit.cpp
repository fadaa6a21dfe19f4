#include "app/window/qt_toolkit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <utility>

#include "app/window/controls.h"
#include "app/window/main_window.h"
#include "app/window/veyla_application.h"

namespace veyla::window {

std::filesystem::path PathFromQString(const QString& name) {
  return std::filesystem::path(QFile::encodeName(name).toStdString());
}

QString QStringFromPath(const std::filesystem::path& path) {
  return QFile::decodeName(path.c_str());
}

std::filesystem::path PicturePathFromArgument(const std::string& argument,
                                              const QString& startFolder) {
  return PathFromQString(
      QDir::cleanPath(QDir(startFolder).absoluteFilePath(QFile::decodeName(argument.c_str()))));
}

QtToolkit::QtToolkit(FileDialogPrompt prompt) : prompt_(std::move(prompt)) {}

QtToolkit::~QtToolkit() = default;

bool QtToolkit::BuildWindow(std::span<const shell::ControlDefinition> controls) {
  window_ = MainWindow::Create(controls, prompt_);
  return window_ != nullptr;
}

app::Window& QtToolkit::Operations() {
  return *window_;
}

void QtToolkit::ListenForClicks(std::function<void(std::string_view button)> clicked) {
  for (QAbstractButton* button : window_->findChildren<QAbstractButton*>()) {
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [clicked, name = button->objectName().toStdString()] { clicked(name); });
  }
}

void QtToolkit::ListenForDroppedFiles(
    std::function<void(const std::filesystem::path& file)> dropped) {
  QObject::connect(window_.get(), &MainWindow::PictureDropped, window_.get(),
                   [dropped](const QString& path) { dropped(PathFromQString(path)); });
}

void QtToolkit::AnswerFileDialogWith(std::optional<std::filesystem::path> file) {
  if (FileDialogControl* dialog = window_->FileDialog()) {
    dialog->AnswerNextWith(file ? std::optional(QStringFromPath(*file)) : std::nullopt);
  }
}

void QtToolkit::ShowWindowFirstTime() {
  window_->ShowFirstTime();
}

int QtToolkit::RunEventLoop() {
  return QApplication::exec();
}

void QtToolkit::EndEventLoop(int exitCode) {
  QCoreApplication::exit(exitCode);
}

void QtToolkit::DestroyWindow() {
  window_.reset();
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
