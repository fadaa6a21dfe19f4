#pragma once
// Storage that runs out while a window procedure handles a message must not unwind through the
// system's code that called the procedure. Every procedure of the window does its work inside
// GuardEvent, which turns std::bad_alloc into a call of the out-of-storage handler (the
// program's fatal error) and gives the system `failed` as the message's result.

#include <windows.h>

#include <functional>
#include <new>
#include <utility>

namespace veyla::win32 {

// The handler for the whole process; an empty one ends the process through std::terminate.
void SetOutOfStorageHandler(std::function<void()> handler);

// Calls the handler (never throws).
void ReportOutOfStorage() noexcept;

template <class Work>
LRESULT GuardEvent(Work&& work, LRESULT failed = 0) noexcept {
  try {
    return std::forward<Work>(work)();
  } catch (const std::bad_alloc&) {
    ReportOutOfStorage();
    return failed;
  }
}

}  // namespace veyla::win32
