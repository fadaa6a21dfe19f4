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

}  // namespace veyla::shell
