#pragma once
// A toolkit for tests of the program's life: no widgets, a window of stored texts
// (app/commands/fake_window.h), and an event loop that runs a script and then ends as the
// window's close would, unless the program ended it first.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/commands/fake_window.h"
#include "app/shell/toolkit.h"

namespace veyla::shell::testing {

class FakeToolkit : public Toolkit {
 public:
  bool BuildWindow(std::span<const ControlDefinition> controls) override {
    built = HoldsTogether(controls);
    return built;
  }
  app::Window& Operations() override { return window; }
  void ListenForClicks(std::function<void(std::string_view)> listener) override {
    clicked = std::move(listener);
  }
  void ListenForDroppedFiles(std::function<void(const std::filesystem::path&)> listener) override {
    dropped = std::move(listener);
  }
  void AnswerFileDialogWith(std::optional<std::filesystem::path> file) override {
    if (file) {
      window.dialogAnswers.push_front(file->string());
    } else if (window.dialogAnswers.size() > answersBefore) {
      window.dialogAnswers.pop_front();  // no opening took it
    }
    answersBefore = window.dialogAnswers.size();
  }
  void ShowWindowFirstTime() override { shown = true; }
  int RunEventLoop() override {
    if (duringLoop) duringLoop();
    return endedWith.value_or(0);
  }
  void EndEventLoop(int exitCode) override { endedWith = exitCode; }
  void DestroyWindow() override { built = shown = false; }
  void ReportStorageFailuresTo(std::function<void()> handler) override {
    storageFailed = std::move(handler);
  }
  void ShowFatalErrorBox(std::string_view text) override { boxes.emplace_back(text); }
  std::optional<std::filesystem::path> ProgramFolder() override { return folder; }

  // A click on the button of that name, as the toolkit reports it.
  void Click(std::string_view button) { clicked(button); }

  app::testing::FakeWindow window;
  std::function<void()> duringLoop;  // the user's doings while the window is shown
  std::function<void(std::string_view)> clicked;
  std::function<void(const std::filesystem::path&)> dropped;
  std::function<void()> storageFailed;
  std::optional<int> endedWith;
  std::vector<std::string> boxes;  // fatal error boxes the toolkit showed
  std::optional<std::filesystem::path> folder;
  bool built = false;
  bool shown = false;

 private:
  std::size_t answersBefore = 0;
};

}  // namespace veyla::shell::testing
