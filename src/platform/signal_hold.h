#pragma once
// Holding off the requests to end the process while a file is in a state nobody may be left
// with: a hidden block half written.
//
// While a SignalHold lives, every signal whose default action ends the process — interrupt,
// hang-up, quit, termination, broken pipe, the alarms and profiling timers, the two user
// signals, the processor-time and file-size limits, a bad system call, I/O possible, power
// failure and the real-time signals; not the faults of the program's own (a bad address, a
// failed assertion) — is caught and recorded instead of acting (on Windows: Ctrl-C,
// Ctrl-Break, the console closing, log-off and shut-down). When the last hold ends, the process's own handling of each is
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
