#pragma once
// The file-open dialog (通用对话框1), the same on every toolkit. It is no window of its own:
// it exists as this object, which remembers the file name, and asks the toolkit's modal
// dialog only while the user chooses. `Name` is the toolkit's string, `Owner` its window.
//
// Who answers is a seam: the program asks the toolkit's dialog; tests answer without showing
// anything.

#include <functional>
#include <optional>
#include <utility>

namespace veyla::shell {

template <class Name, class Owner>
class FileDialogControl {
 public:
  // Asks the user for a file, modally over `owner`, offering `offered` as the file name (empty
  // for none). Gives the chosen file's full path, or nullopt when the user cancels.
  using Prompt = std::function<std::optional<Name>(Owner owner, const Name& offered)>;

  // `owner` is the window the dialog is modal over.
  FileDialogControl(Prompt prompt, Owner owner) : prompt_(std::move(prompt)), owner_(owner) {}

  // Shows the dialog offering the current file name. True when the user confirmed a file,
  // whose full path becomes the file name; a cancelled dialog leaves the name alone.
  bool Open() {
    std::optional<Name> chosen =
        answer_ ? std::exchange(answer_, std::nullopt) : prompt_(owner_, fileName_);
    if (!chosen) {
      return false;
    }
    fileName_ = std::move(*chosen);
    return true;
  }
  // Makes the next Open() confirm `path` at once, without showing anything, as if the user had
  // chosen it: how a picture given on the command line or dropped on the window is chosen.
  // nullopt drops an answer that no Open() took.
  void AnswerNextWith(std::optional<Name> path) { answer_ = std::move(path); }
  // Empty until the first confirmed choice.
  const Name& FileName() const { return fileName_; }

 private:
  Prompt prompt_;
  Owner owner_;
  Name fileName_;
  std::optional<Name> answer_;
};

}  // namespace veyla::shell
