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

// Takes the shared lock a reading click holds while it reads the trailer and the ciphertext.
// False only when another program writes the file for longer than the patience; a file that
// is not open, or a file system without locks, reads as before.
inline bool LockForReading(platform::File& file) {
  auto locked = file.Lock(platform::LockMode::Shared, ClickLockWait());
  return locked || locked.error().kind != ErrorKind::Busy;
}

}  // namespace veyla::app
