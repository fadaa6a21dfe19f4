#pragma once
// The control ID of each control of the window's definition: the base plus the control's row.
// The window gives every control its ID, so the window finds a click's button by it and other
// programs (tests, accessibility tools) find a control by its name through GetDlgCtrlID.

#include <cstddef>
#include <span>
#include <string_view>

#include "app/shell/control_table.h"

namespace veyla::win32 {

// Clear of IDOK, IDCANCEL and the other IDs the system gives meanings to.
inline constexpr int kFirstControlId = 1001;

// 0 when `controls` holds no control of that name.
constexpr int ControlId(std::string_view name,
                        std::span<const shell::ControlDefinition> controls = shell::kControls) {
  for (std::size_t row = 0; row < controls.size(); ++row) {
    if (controls[row].name == name) {
      return kFirstControlId + static_cast<int>(row);
    }
  }
  return 0;
}

}  // namespace veyla::win32
