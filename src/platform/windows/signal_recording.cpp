#include <windows.h>

#include <atomic>

#include "platform/signal_recording.h"

namespace veyla::platform::signals {

namespace {

// How Windows ends a process on Ctrl-C or Ctrl-Break when nothing handles it.
constexpr UINT kEndedByControlKey = 0xC000013A;

// The console's requests seen during the hold: a control key (Ctrl-C, Ctrl-Break), or the
// console closing, the user logging off or the system shutting down.
std::atomic<bool> keyArrived{false};
std::atomic<bool> endArrived{false};

// Whether a hold is taken; an event set whenever none is, on which a request to end waits.
std::atomic<bool> recording{false};
const HANDLE released = ::CreateEventW(nullptr, TRUE, TRUE, nullptr);

// Runs on a thread of its own that the system starts for each event. A control key is
// recorded and taken; the process ends when the hold does. The other events end the process
// as soon as this returns, so they wait here for the hold to end and then let the system's
// own handler end it (the system allows some seconds for this).
BOOL WINAPI RecordControl(DWORD event) {
  if (!recording) return FALSE;
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
    keyArrived = true;
    return TRUE;
  }
  endArrived = true;
  ::WaitForSingleObject(released, INFINITE);
  return FALSE;
}

}  // namespace

void StartRecording() {
  ::ResetEvent(released);
  recording = true;
  ::SetConsoleCtrlHandler(RecordControl, TRUE);
}

Arrivals StopRecording() {
  ::SetConsoleCtrlHandler(RecordControl, FALSE);
  recording = false;
  const bool key = keyArrived.exchange(false);
  endArrived = false;
  ::SetEvent(released);
  return key ? 1 : 0;
}

// A control key held off ends the process now, as it would have then.
void Deliver(Arrivals arrivals) {
  if (arrivals != 0) ::ExitProcess(kEndedByControlKey);
}

bool Arrived() {
  return keyArrived.load() || endArrived.load();
}

}  // namespace veyla::platform::signals
