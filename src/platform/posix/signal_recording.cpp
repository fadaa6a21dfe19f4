#include <signal.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/signal_recording.h"

namespace veyla::platform::signals {

namespace {

// The signals whose default action ends the process and which others send to ask for that.
constexpr std::array kHeldSignals = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,
                                     SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2};

// Bit n set: signal n arrived during the hold. A lock-free atomic is safe to touch from a
// signal handler.
std::atomic<Arrivals> arrived{0};
static_assert(std::atomic<Arrivals>::is_always_lock_free);

Arrivals BitOf(int signal) {
  return Arrivals{1} << static_cast<unsigned>(signal);
}

extern "C" void RecordSignal(int signal) {
  arrived.fetch_or(BitOf(signal), std::memory_order_relaxed);
}

bool Ignored(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

// What the process did before recording began; a signal it ignores is never recorded.
std::array<struct sigaction, kHeldSignals.size()> previous{};
std::array<bool, kHeldSignals.size()> recording{};

}  // namespace

void StartRecording() {
  struct sigaction record {};
  record.sa_handler = RecordSignal;
  sigemptyset(&record.sa_mask);
  // Interrupted calls resume: the work under the hold goes on and looks at StopRequested().
  record.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kHeldSignals.size(); ++i) {
    ::sigaction(kHeldSignals[i], nullptr, &previous[i]);
    recording[i] = !Ignored(previous[i]);
    if (recording[i]) ::sigaction(kHeldSignals[i], &record, nullptr);
  }
}

Arrivals StopRecording() {
  for (std::size_t i = 0; i < kHeldSignals.size(); ++i) {
    if (recording[i]) ::sigaction(kHeldSignals[i], &previous[i], nullptr);
  }
  return arrived.exchange(0);
}

// Each recorded signal is raised exactly once.
void Deliver(Arrivals arrivals) {
  for (const int signal : kHeldSignals) {
    if ((arrivals & BitOf(signal)) != 0) ::raise(signal);
  }
}

bool Arrived() {
  return arrived.load(std::memory_order_relaxed) != 0;
}

}  // namespace veyla::platform::signals
