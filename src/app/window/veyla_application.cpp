/*
 * Holds Qt's start-up messages back, turns running out of storage during event handling into a
 * handler call, and installs Qt's Chinese translations. StartUpMessages installs HoldMessage,
 * which queues each message in held; a fatal message instead ends the process with kExitNoDisplay
 * after one line on standard error. The destructor restores the old handler and replays the queue
 * through it. VeylaApplication::notify wraps each event's delivery in a catch for std::bad_alloc.
 */
#include "app/window/veyla_application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "app/window/command_line.h"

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
    // The process exits at once with no cleanup, and queued messages are never printed.
    std::_Exit(kExitNoDisplay);
  }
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
    if (!outOfStorage_) {
      // Without a handler the exception propagates as it would from a plain QApplication.
      throw;
    }
    outOfStorage_();
    return true;
  }
}

StartUpMessages::StartUpMessages() {
  previousHandler = qInstallMessageHandler(HoldMessage);
}

StartUpMessages::~StartUpMessages() {
  // The old handler is put back first, so the replay goes to it rather than into held again.
  qInstallMessageHandler(previousHandler);
  for (const HeldMessage& message : held) {
    const QMessageLogContext context(message.file.c_str(), message.line, message.function.c_str(),
                                     message.category.c_str());
    qt_message_output(message.type, context, message.text);
  }
  // held is emptied so a later StartUpMessages starts with no leftover messages.
  held.clear();
}

bool InstallQtChineseTranslations() {
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    // The translator is deleted at once, since it was never installed.
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace veyla::window
