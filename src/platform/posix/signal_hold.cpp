#include "platform/signal_hold.h"

#include <signal.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace veyla::platform {

namespace {

// The signals whose default action ends the process and which others send to ask for that.
constexpr std::array kHeldSignals = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,
                                     SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2};

// Bit n set: signal n arrived during the hold. A lock-free atomic is safe to touch from a
// signal handler.
std::atomic<std::uint64_t> arrived{0};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free);

std::uint64_t BitOf(int signal) {
  return std::uint64_t{1} << static_cast<unsigned>(signal);
}

extern "C" void RecordSignal(int signal) {
  arrived.fetch_or(BitOf(signal), std::memory_order_relaxed);
}

bool Ignored(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

// The process-wide part: how many holds are taken and what the process did before the first.
struct Holds {
  std::mutex mutex;
  int depth = 0;
  std::array<struct sigaction, kHeldSignals.size()> previous{};
  std::array<bool, kHeldSignals.size()> recording{};
};

Holds& TheHolds() {
  static Holds holds;
  return holds;
}

void StartRecording(Holds& holds) {
  struct sigaction record {};
  record.sa_handler = RecordSignal;
  sigemptyset(&record.sa_mask);
  // Interrupted calls resume: the work under the hold goes on and looks at StopRequested().
  record.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kHeldSignals.size(); ++i) {
    ::sigaction(kHeldSignals[i], nullptr, &holds.previous[i]);
    holds.recording[i] = !Ignored(holds.previous[i]);
    if (holds.recording[i]) ::sigaction(kHeldSignals[i], &record, nullptr);
  }
}

// Puts the process's handling back, then takes the recorded signals: one arriving from now on
// acts at once, one recorded before is raised exactly once.
std::uint64_t StopRecording(Holds& holds) {
  for (std::size_t i = 0; i < kHeldSignals.size(); ++i) {
    if (holds.recording[i]) ::sigaction(kHeldSignals[i], &holds.previous[i], nullptr);
  }
  return arrived.exchange(0);
}

void Deliver(std::uint64_t pending) {
  for (const int signal : kHeldSignals) {
    if ((pending & BitOf(signal)) != 0) ::raise(signal);
  }
}

}  // namespace

SignalHold::SignalHold() {
  Holds& holds = TheHolds();
  const std::lock_guard lock(holds.mutex);
  if (holds.depth++ == 0) StartRecording(holds);
}

SignalHold::~SignalHold() {
  Holds& holds = TheHolds();
  std::uint64_t pending = 0;
  {
    const std::lock_guard lock(holds.mutex);
    if (--holds.depth == 0) pending = StopRecording(holds);
  }
  // Outside the lock: the process's own handler may take a hold of its own.
  Deliver(pending);
}

bool SignalHold::StopRequested() {
  return arrived.load(std::memory_order_relaxed) != 0;
}

}  // namespace veyla::platform
