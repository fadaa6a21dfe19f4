#include "app/shell/control_table.h"

#include <set>

namespace veyla::shell {

bool HoldsTogether(std::span<const ControlDefinition> controls) {
  std::set<std::string_view> names;
  std::set<std::string_view> groups;
  int dialogs = 0;
  for (const ControlDefinition& control : controls) {
    if (control.name == kWindowName || !names.insert(control.name).second) {
      return false;
    }
    if (control.kind == ControlKind::FileDialog && ++dialogs > 1) {
      return false;
    }
    if (control.kind == ControlKind::GroupBox) {
      if (control.container != kWindowName) {
        return false;
      }
      groups.insert(control.name);
    }
  }
  for (const ControlDefinition& control : controls) {
    if (control.container != kWindowName && !groups.contains(control.container)) {
      return false;
    }
  }
  return true;
}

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
  return {};
}

}  // namespace veyla::shell
