/*
 * Builds the program's window for tests from the shipped control table, with a prompt that always
 * cancels. ShowWindow also shows and activates it, and returns null when building or activation
 * fails.
 */
#include "window_fixture.h"

#include <QTest>

#include "app/shell/control_table.h"
#include "app/window/controls.h"

namespace veyla::window::testing {

std::optional<QString> CancellingPrompt(QWidget*, const QString&) {
  return std::nullopt;
}

std::unique_ptr<MainWindow> BuildWindow() {
  return MainWindow::Create(shell::kControls, CancellingPrompt);
}

std::unique_ptr<MainWindow> ShowWindow() {
  auto window = BuildWindow();
  if (!window) {
    return nullptr;
  }
  window->ShowFirstTime();
  window->activateWindow();
  if (!QTest::qWaitForWindowActive(window.get())) {
    return nullptr;
  }
  return window;
}

QString Q(std::string_view utf8) {
  return QStringFromUtf8(utf8);
}

}  // namespace veyla::window::testing
