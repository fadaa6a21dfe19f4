#include "platform/signal_hold.h"

#include <windows.h>

#include <atomic>
#include <mutex>

namespace veyla::platform {

namespace {

// How Windows ends a process on Ctrl-C or Ctrl-Break when nothing handles it.
constexpr UINT kEndedByControlKey = 0xC000013A;

// The console's requests seen during the hold: a control key (Ctrl-C, Ctrl-Break), or the
// console closing, the user logging off or the system shutting down.
std::atomic<bool> keyArrived{false};
std::atomic<bool> endArrived{false};

// The process-wide part: how many holds are taken, and an event set whenever none is, on
// which a request to end waits.
struct Holds {
  std::mutex mutex;
  int depth = 0;
  HANDLE released = ::CreateEventW(nullptr, TRUE, TRUE, nullptr);
};

Holds& TheHolds() {
  static Holds holds;
  return holds;
}

bool Held() {
  Holds& holds = TheHolds();
  const std::lock_guard lock(holds.mutex);
  return holds.depth > 0;
}

// Runs on a thread of its own that the system starts for each event. A control key is
// recorded and taken; the process ends when the hold does. The other events end the process
// as soon as this returns, so they wait here for the hold to end and then let the system's
// own handler end it (the system allows some seconds for this).
BOOL WINAPI RecordControl(DWORD event) {
  if (!Held()) return FALSE;
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
    keyArrived = true;
    return TRUE;
  }
  endArrived = true;
  ::WaitForSingleObject(TheHolds().released, INFINITE);
  return FALSE;
}

}  // namespace

SignalHold::SignalHold() {
  Holds& holds = TheHolds();
  const std::lock_guard lock(holds.mutex);
  if (holds.depth++ == 0) {
    ::ResetEvent(holds.released);
    ::SetConsoleCtrlHandler(RecordControl, TRUE);
  }
}

SignalHold::~SignalHold() {
  Holds& holds = TheHolds();
  bool endNow = false;
  {
    const std::lock_guard lock(holds.mutex);
    if (--holds.depth > 0) return;
    ::SetConsoleCtrlHandler(RecordControl, FALSE);
    endNow = keyArrived.exchange(false);
    endArrived = false;
    ::SetEvent(holds.released);
  }
  // A control key held off ends the process now, as it would have then.
  if (endNow) ::ExitProcess(kEndedByControlKey);
}

bool SignalHold::StopRequested() {
  return keyArrived.load() || endArrived.load();
}

}  // namespace veyla::platform
