/*
 * Runs the program's windowing on Qt. A QApplication subclass turns std::bad_alloc escaping an
 * event into a call to a handler. A guard holds Qt's log messages back during start-up and replays
 * them afterwards. The file also loads Qt's Chinese translations and provides a Toolkit whose
 * calls forward to MainWindow, QApplication's event loop and QMessageBox. The held messages and
 * the replaced handler are file-level state shared by the guard's constructor, HoldMessage and the
 * guard's destructor. ReportStorageFailuresTo only takes effect when the running application is a
 * VeylaApplication.
 */
#include "app/window/qt_toolkit.h"

#include <QApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QString>
#include <QTranslator>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "app/shell/command_line.h"
#include "app/window/controls.h"
#include "app/window/main_window.h"

namespace veyla::window {
namespace {

constexpr const char* kNoDisplayLine =
    "veyla: no graphical display found (is DISPLAY or WAYLAND_DISPLAY set to a running one?)\n";

struct HeldMessage {
  QtMsgType type;
  std::string file;
  int line;
  std::string function;
  std::string category;
  QString text;
};

QtMessageHandler previousHandler = nullptr;
std::vector<HeldMessage> held;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    std::fputs(kNoDisplayLine, stderr);
    // std::_Exit skips atexit handlers and static destructors, so the held messages are never
    // printed and only the one line above reaches standard error.
    std::_Exit(shell::kExitNoDisplay);
  }
  // The message is replayed after this call returns, so the context's strings are copied; a null
  // pointer becomes an empty string, so c_str() later gives "".
  const auto copy = [](const char* value) { return value != nullptr ? value : std::string(); };
  held.push_back({type, copy(context.file), context.line, copy(context.function),
                  copy(context.category), text});
}

}  // namespace

VeylaApplication::VeylaApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool VeylaApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::bad_alloc&) {
    // With no handler set the exception is rethrown, and the failure ends the process as it would
    // without this override.
    if (!outOfStorage_) {
      throw;
    }
    outOfStorage_();
    // After the handler has run, the event counts as handled, so the event loop carries on.
    return true;
  }
}

StartUpMessages::StartUpMessages() {
  // The handler being replaced is kept so the destructor can put it back.
  previousHandler = qInstallMessageHandler(HoldMessage);
}

StartUpMessages::~StartUpMessages() {
  // The old handler is restored before the replay, so qt_message_output hands each held message to
  // it instead of back into held.
  qInstallMessageHandler(previousHandler);
  for (const HeldMessage& message : held) {
    // The c_str() pointers stay valid until held.clear() below.
    const QMessageLogContext context(message.file.c_str(), message.line, message.function.c_str(),
                                     message.category.c_str());
    qt_message_output(message.type, context, message.text);
  }
  held.clear();
}

bool InstallQtChineseTranslations() {
  // With the application as parent, the translator is deleted with it, so this must run after the
  // QApplication exists.
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    // It was never installed, so it can be deleted at once.
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

QtToolkit::QtToolkit(FileDialogPrompt prompt) : prompt_(std::move(prompt)) {}

std::unique_ptr<shell::MainWindow> QtToolkit::BuildWindow(
    std::span<const shell::ControlDefinition> controls) {
  return MainWindow::Create(controls, prompt_);
}

int QtToolkit::RunEventLoop(shell::MainWindow&) {
  // The window argument is unused. exec runs until EndEventLoop calls exit(), and that exit code
  // is returned.
  return QApplication::exec();
}

void QtToolkit::EndEventLoop(int exitCode) {
  QCoreApplication::exit(exitCode);
}

void QtToolkit::ReportStorageFailuresTo(std::function<void()> handler) {
  // qobject_cast gives null when there is no application or it is a plain QApplication; the
  // handler is then dropped.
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
