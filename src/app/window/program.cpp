/*
 * Runs the program from the window's creation to its end. Run builds MainWindow from the hooks,
 * routes clicks and dropped files to handlers that share state_ and operations_, shows the window,
 * chooses a starting picture when one is given, then runs Qt's event loop. Every handler call goes
 * through RunClickHandler, which turns a failed allocation into the one fatal path, Fail. The exit
 * routine slot, which releases the globals, is cleared by Fail.
 */
#include "app/window/program.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <cstdlib>
#include <new>

#include "app/commands/handlers.h"
#include "app/window/main_window.h"
#include "app/window/storage_failure.h"
#include "app/window/utf8_text.h"
#include "app/window/window_operations.h"

namespace veyla::window {

// A fixed opening, then one sentence for the cause; for storage with a known size, arg puts the
// byte count in as a decimal, e.g. 4096 shows as 4096.
QString FatalErrorText(FatalCause cause, std::optional<std::size_t> bytes) {
  QString text = QStringLiteral("程序遇到了运行时错误，即将退出。\n\n");
  switch (cause) {
    case FatalCause::WindowNotBuilt:
      text += QStringLiteral("主窗口无法载入。");
      break;
    case FatalCause::OutOfStorage:
      text += bytes ? QStringLiteral("内存不足：无法取得 %1 字节的存储空间。").arg(*bytes)
                    : QStringLiteral("内存不足：无法取得所需的存储空间。");
      break;
  }
  return text;
}

void ShowFatalErrorBox(const QString& text) {
  QMessageBox box(QMessageBox::Critical, QStringFromUtf8(kWindowTitle), text, QMessageBox::Ok,
                  nullptr);
  box.exec();
}

// The argument is decoded with the file-name encoding, made absolute against startFolder and
// cleaned, e.g. folder /home/a with ../b/c.png gives /home/b/c.png.
QString PicturePathFromArgument(const std::string& argument, const QString& startFolder) {
  return QDir::cleanPath(QDir(startFolder).absoluteFilePath(QFile::decodeName(argument.c_str())));
}

void EndProcessNow(int exitCode) {
  // std::_Exit runs no atexit functions and no static destructors.
  std::_Exit(exitCode);
}

ProgramHooks ProgramDefaultHooks() {
  ProgramHooks hooks;
  hooks.onMainWindowCreated = app::OnMainWindowCreated;
  hooks.releaseGlobals = app::ReleaseGlobals;
  hooks.clicks = ProgramClickHandlers();
  return hooks;
}

Program::Program(ProgramHooks hooks) : hooks_(std::move(hooks)) {}

Program::~Program() = default;

int Program::Run(const std::optional<QString>& startingPicture) {
  // The slot is filled before the window is built, so every failure below has a routine for Fail
  // to clear.
  exitRoutine_ = [this] {
    if (hooks_.releaseGlobals) {
      hooks_.releaseGlobals(state_);
    }
  };

  try {
    window_ = MainWindow::Create(hooks_.controls, hooks_.prompt);
  } catch (const std::bad_alloc&) {
    window_.reset();
  }
  if (!window_) {
    Fail(FatalCause::WindowNotBuilt, std::nullopt);
    // Reached only when endProcess returns, as in tests.
    return -1;
  }
  operations_ = std::make_unique<WindowOperations>(*window_);
  BindClickHandlers(*window_, hooks_.clicks,
                    [this](const ClickHandler& handler) { RunClickHandler(handler); });
  // A dropped file takes the same path as a starting picture.
  QObject::connect(window_.get(), &MainWindow::PictureDropped, window_.get(),
                   [this](const QString& path) { ChoosePicture(path); });

  try {
    if (hooks_.onMainWindowCreated) {
      hooks_.onMainWindowCreated(state_);
    }
  } catch (const std::bad_alloc&) {
    FailForLackOfStorage();
    return -1;
  }
  // Shown only after OnMainWindowCreated, so the window first appears with the state that call
  // sets up.
  window_->ShowFirstTime();
  if (startingPicture) {
    ChoosePicture(*startingPicture);
    // A fatal error while choosing the starting picture ends Run before the event loop starts.
    if (failed_) {
      return -1;
    }
  }

  const int exitCode = QApplication::exec();

  // The window is gone before the exit routine runs; the slot is read once and cleared.
  operations_.reset();
  window_.reset();
  // std::exchange empties the slot before the call, so the routine runs at most once.
  if (std::function<void()> routine = std::exchange(exitRoutine_, nullptr)) {
    routine();
  }
  return exitCode;
}

void Program::RunClickHandler(const ClickHandler& handler) {
  // After a fatal error no handler runs; a bad_alloc from a handler becomes the fatal error
  // instead of leaving the event loop.
  if (failed_) {
    return;
  }
  try {
    handler(state_, *operations_);
  } catch (const std::bad_alloc&) {
    FailForLackOfStorage();
  }
}

void Program::ChoosePicture(const QString& path) {
  // Does nothing without a dialog control or a browse handler. The answer holds for this single
  // handler run and is forgotten after it, so it does not carry over to a later click.
  FileDialogControl* dialog = window_->FileDialog();
  if (dialog == nullptr || !hooks_.clicks.selectPicture) {
    return;
  }
  dialog->AnswerNextWith(path);
  RunClickHandler(hooks_.clicks.selectPicture);
  dialog->ForgetAnswer();
}

void Program::FailForLackOfStorage() {
  Fail(FatalCause::OutOfStorage, LastFailedAllocationSize());
}

void Program::Fail(FatalCause cause, std::optional<std::size_t> bytes) {
  // Only the first call acts. The slot is cleared before the box is shown, so releaseGlobals never
  // runs after a failure; if endProcess returns, QCoreApplication::exit ends the event loop with
  // -1.
  if (failed_) {
    return;
  }
  failed_ = true;
  exitRoutine_ = nullptr;
  hooks_.showFatalErrorBox(FatalErrorText(cause, bytes));
  hooks_.endProcess(-1);
  QCoreApplication::exit(-1);
}

}  // namespace veyla::window
