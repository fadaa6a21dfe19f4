#include "platform/signal_hold.h"

#include <mutex>

#include "platform/signal_recording.h"

namespace veyla::platform {

namespace {

// The process-wide part: how many holds are taken.
struct Holds {
  std::mutex mutex;
  int depth = 0;
};

Holds& TheHolds() {
  static Holds holds;
  return holds;
}

}  // namespace

SignalHold::SignalHold() {
  Holds& holds = TheHolds();
  const std::lock_guard lock(holds.mutex);
  if (holds.depth++ == 0) signals::StartRecording();
}

SignalHold::~SignalHold() {
  Holds& holds = TheHolds();
  signals::Arrivals arrivals = 0;
  {
    const std::lock_guard lock(holds.mutex);
    if (--holds.depth > 0) return;
    arrivals = signals::StopRecording();
  }
  // Outside the lock: the process's own handler may take a hold of its own.
  signals::Deliver(arrivals);
}

bool SignalHold::StopRequested() {
  return signals::Arrived();
}

}  // namespace veyla::platform
