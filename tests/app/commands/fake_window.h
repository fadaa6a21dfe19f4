#pragma once
// A window for handler tests: boxes hold UTF-8 text, the dialog answers from a script.

#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/commands/window.h"

namespace veyla::app::testing {

class FakeWindow : public Window {
 public:
  Result<std::string> GetText(EditBox box) override {
    if (const auto refused = unstorable.find(box); refused != unstorable.end()) {
      return refused->second;
    }
    return boxes[box];
  }
  void SetText(EditBox box, std::string_view text) override {
    unstorable.erase(box);
    boxes[box] = text;
  }
  void SetCaption(std::string_view text) override {
    caption = text;
    ++captionsSet;
  }
  void SetPicture(const std::filesystem::path& file) override { pictures.push_back(file); }
  bool OpenFileDialog() override {
    ++dialogsOpened;
    std::optional<std::string> answer;
    if (!dialogAnswers.empty()) {
      answer = dialogAnswers.front();
      dialogAnswers.pop_front();
    }
    if (answer) dialogName = *answer;
    return answer.has_value();
  }
  std::string DialogFileName() override { return dialogName; }

  std::map<EditBox, std::string> boxes;
  // Boxes whose typed text UTF-8 cannot carry (an unpaired surrogate), and the error GetText
  // gives for them (until the box is set again); the boxes' texts are then not looked at.
  std::map<EditBox, Error> unstorable;
  std::string caption;
  int captionsSet = 0;
  std::vector<std::filesystem::path> pictures;           // every SetPicture, in order
  std::deque<std::optional<std::string>> dialogAnswers;  // nullopt: the user cancels
  std::string dialogName;
  int dialogsOpened = 0;
};

}  // namespace veyla::app::testing
