#pragma once
// Holding off the requests to end the process while a file is in a state nobody may be left
// with: a hidden block half written.
//
// While a SignalHold lives, the signals that ask the process to end and by default end it —
// interrupt, hang-up, quit, termination, broken pipe, alarm and the two user signals (on
// Windows: Ctrl-C, Ctrl-Break, the console closing, log-off and shut-down) — are caught and
// recorded instead of acting. When the last hold ends, the process's own handling of each is
// put back and every recorded signal is raised again, so the process then ends (or does what
// its own handler says) as if the signal had come just then. A signal the process ignores
// stays ignored and is never recorded.
//
// Holds nest and may be taken on several threads at once: the first installs the recording,
// the last one to end puts the process's handling back. A hold is for a short critical
// section; long work inside one looks at StopRequested() and cuts itself short.
// SIGKILL and a power cut cannot be held off: see the carrier's append record for those.

namespace veyla::platform {

class SignalHold {
 public:
  SignalHold();
  ~SignalHold();
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;

  // Whether a held signal has arrived since the outermost hold began: the process has been
  // asked to end and will be once the hold ends. False when no hold is taken.
  static bool StopRequested();
};

}  // namespace veyla::platform
