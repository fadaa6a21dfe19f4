#include "platform/signal_hold.h"

#include <mutex>

#include "platform/signal_recording.h"

namespace veyla::platform {

namespace {

// How many holds are taken, process-wide.
std::mutex holdsMutex;
int holdsDepth = 0;

}  // namespace

SignalHold::SignalHold() {
  const std::lock_guard lock(holdsMutex);
  if (holdsDepth++ == 0) signals::StartRecording();
}

SignalHold::~SignalHold() {
  signals::Arrivals arrivals = 0;
  {
    const std::lock_guard lock(holdsMutex);
    if (--holdsDepth > 0) return;
    arrivals = signals::StopRecording();
  }
  // Outside the lock: the process's own handler may take a hold of its own.
  signals::Deliver(arrivals);
}

bool SignalHold::StopRequested() {
  return signals::Arrived();
}

}  // namespace veyla::platform
