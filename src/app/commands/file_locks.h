#pragma once
// How a click shares the chosen file with other programs. A click runs on the window's only
// thread, so it waits for another program's lock only briefly: a window that freezes while a
// long hide elsewhere finishes is worse than a status line that says to try again.

#include <chrono>

#include "platform/file.h"

namespace veyla::app {

inline constexpr std::chrono::milliseconds kLockPatience{2000};

inline platform::LockWait ClickLockWait() {
  return platform::LockWait{kLockPatience, {}};
}

}  // namespace veyla::app
