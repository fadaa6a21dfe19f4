/*
 * Maps each edit-box role to its control's name in the control table and forwards the picture and
 * file-dialog operations to the three calls a toolkit implements.
 */
#include "app/shell/window_operations.h"

#include "app/shell/control_table.h"

namespace veyla::shell {

std::string_view ControlName(app::EditBox box) {
  switch (box) {
    case app::EditBox::Message:
      return control::kMessage;
    case app::EditBox::HidePassword:
      return control::kHidePassword;
    case app::EditBox::FileName:
      return control::kFileName;
    case app::EditBox::RevealedMessage:
      return control::kRevealedMessage;
    case app::EditBox::ReadPassword:
      return control::kReadPassword;
  }
  // Reached only for a value outside the enumeration; the empty name matches no control.
  return {};
}

void WindowOperations::SetPicture(const std::filesystem::path& file) {
  ShowPictureFile(file);
}

bool WindowOperations::OpenFileDialog() {
  return ChooseFileInDialog();
}

std::string WindowOperations::DialogFileName() {
  return ChosenFileName();
}

}  // namespace veyla::shell
