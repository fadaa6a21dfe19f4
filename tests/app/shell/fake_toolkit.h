#pragma once
// A toolkit for tests of the program's life: no widgets, a window of stored texts
// (app/commands/fake_window.h), and an event loop that runs a script and then ends as the
// window's close would, unless the program ended it first.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/commands/fake_window.h"
#include "app/shell/toolkit.h"

namespace veyla::shell::testing {

class FakeToolkit : public Toolkit {
 public:
  std::unique_ptr<MainWindow> BuildWindow(std::span<const ControlDefinition> controls) override {
    if (!HoldsTogether(controls)) {
      return nullptr;
    }
    built = true;
    return std::make_unique<BuiltWindow>(*this);
  }
  int RunEventLoop(MainWindow&) override {
    if (duringLoop) duringLoop();
    return endedWith.value_or(0);
  }
  void EndEventLoop(int exitCode) override { endedWith = exitCode; }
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
  // The built window: its operations are the stored texts of `window`, which outlive it.
  class BuiltWindow : public MainWindow {
   public:
    explicit BuiltWindow(FakeToolkit& toolkit) : toolkit_(toolkit) {}
    ~BuiltWindow() override { toolkit_.built = toolkit_.shown = false; }

    Result<std::string> GetText(app::EditBox box) override { return toolkit_.window.GetText(box); }
    void SetText(app::EditBox box, std::string_view utf8) override {
      toolkit_.window.SetText(box, utf8);
    }
    void SetCaption(std::string_view utf8) override { toolkit_.window.SetCaption(utf8); }
    void SetPicture(const std::filesystem::path& file) override {
      toolkit_.window.SetPicture(file);
    }
    bool OpenFileDialog() override { return toolkit_.window.OpenFileDialog(); }
    std::string DialogFileName() override { return toolkit_.window.DialogFileName(); }

    void ListenForClicks(std::function<void(std::string_view)> listener) override {
      toolkit_.clicked = std::move(listener);
    }
    void ListenForDroppedFiles(
        std::function<void(const std::filesystem::path&)> listener) override {
      toolkit_.dropped = std::move(listener);
    }
    void AnswerFileDialogWith(std::optional<std::filesystem::path> file) override {
      auto& answers = toolkit_.window.dialogAnswers;
      if (file) {
        answers.push_front(file->string());
      } else if (answers.size() > toolkit_.answersBefore) {
        answers.pop_front();  // no opening took it
      }
      toolkit_.answersBefore = answers.size();
    }
    void ShowFirstTime() override { toolkit_.shown = true; }

   private:
    FakeToolkit& toolkit_;
  };

  std::size_t answersBefore = 0;
};

}  // namespace veyla::shell::testing
