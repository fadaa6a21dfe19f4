/*
 * Forks a child onto a new pseudo-terminal and reads what it writes there. StartChildOnTerminal
 * returns the pid and master descriptor, and ReadTerminal polls that descriptor until a marker
 * appears, the child's side closes, or ten seconds pass in silence.
 */
#include "support/pseudo_terminal.h"

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

#include "support/child_process.h"

namespace veyla::testing {

TerminalChild StartChildOnTerminal(const std::function<int()>& body) {
  TerminalChild child;
  child.pid = ::forkpty(&child.master, nullptr, nullptr, nullptr);
  if (child.pid < 0) throw std::system_error(errno, std::generic_category(), "forkpty");
  if (child.pid == 0) RunBodyAndExit(body);
  return child;
}

std::string ReadTerminal(int master, std::string_view until) {
  constexpr int kSilenceMs = 10000;
  std::string seen;
  // The search runs over all text gathered so far, so a marker split across two reads still
  // matches.
  while (until.empty() || seen.find(until) == std::string::npos) {
    pollfd ready{master, POLLIN, 0};
    if (::poll(&ready, 1, kSilenceMs) <= 0) break;
    std::array<char, 256> chunk;
    const ssize_t n = ::read(master, chunk.data(), chunk.size());
    if (n <= 0) break;  // EIO once the child has gone
    seen.append(chunk.data(), static_cast<std::size_t>(n));
  }
  return seen;
}

}  // namespace veyla::testing
