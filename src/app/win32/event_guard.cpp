#include "app/win32/event_guard.h"

#include <exception>
#include <utility>

namespace veyla::win32 {
namespace {

std::function<void()>& Handler() {
  static std::function<void()> handler;
  return handler;
}

}  // namespace

void SetOutOfStorageHandler(std::function<void()> handler) {
  Handler() = std::move(handler);
}

void ReportOutOfStorage() noexcept {
  if (!Handler()) {
    std::terminate();
  }
  try {
    Handler()();
  } catch (...) {
    // The handler shows a box and ends the process; storage for the box itself may fail.
    std::terminate();
  }
}

}  // namespace veyla::win32
