#pragma once
// The six operations the click handlers use, on a toolkit's window. The edit boxes and the
// status line are the toolkit's own widgets, so the texts cross in its GetText, SetText and
// SetCaption: multi-line boxes give and take their lines joined by "\r\n". The picture and the
// file dialog are done here, through the three calls a toolkit implements below.

#include <filesystem>
#include <string>
#include <string_view>

#include "app/commands/window.h"

namespace veyla::shell {

// The control (by its name in the control table) that each edit box is.
std::string_view ControlName(app::EditBox box);

class WindowOperations : public app::Window {
 public:
  void SetPicture(const std::filesystem::path& file) override;
  bool OpenFileDialog() override;
  std::string DialogFileName() override;

 protected:
  // The picture box shows the picture held in `file` (none for the empty path or a file
  // without a recognised picture).
  virtual void ShowPictureFile(const std::filesystem::path& file) = 0;
  // The file dialog, modally: true when the user confirmed a file.
  virtual bool ChooseFileInDialog() = 0;
  // The dialog's file name, UTF-8: the full path of the last confirmed choice, empty before.
  virtual std::string ChosenFileName() = 0;
};

}  // namespace veyla::shell
