#pragma once
// Helpers shared by the window's tests: a built window, its controls by name, stored text.

#include <QString>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "app/shell/program.h"
#include "app/window/main_window.h"
#include "app/window/qt_toolkit.h"
#include "common/byte_string.h"

namespace veyla::window::testing {

// The program's window, built from its definition, with a file dialog nobody answers.
std::unique_ptr<MainWindow> BuildWindow();

// Builds, shows and activates the window; the test fails when it does not become active.
std::unique_ptr<MainWindow> ShowWindow();

// The program's life on the Qt toolkit, the file dialog answered by `prompt`.
struct QtProgram {
  QtProgram(shell::ProgramHooks hooks, FileDialogPrompt prompt)
      : toolkit(std::move(prompt)), program(toolkit, std::move(hooks)) {}
  int Run(const std::optional<std::filesystem::path>& picture = std::nullopt) {
    return program.Run(picture);
  }
  // The window while it exists.
  MainWindow* Window() const { return static_cast<MainWindow*>(program.Window()); }

  QtToolkit toolkit;
  shell::Program program;
};

// A prompt that answers as if the user cancelled.
std::optional<QString> CancellingPrompt(QWidget* owner, const QString& offered);

QString Q(std::string_view utf8);

template <class T>
T* Find(const QObject& window, std::string_view name) {
  return window.findChild<T*>(Q(name));
}

}  // namespace veyla::window::testing
