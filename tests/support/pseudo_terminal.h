#pragma once
// Children with a terminal of their own, for prompts that read from and write to the
// controlling terminal.

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

namespace veyla::testing {

struct TerminalChild {
  pid_t pid = -1;
  int master = -1;  // the parent's side of the terminal; the caller closes it
};

// Starts `body` as StartChild does, in a new session whose controlling terminal is a new
// pseudo-terminal. Throws when none can be made.
TerminalChild StartChildOnTerminal(const std::function<int()>& body);

// What the child writes to its terminal until `until` appears (when empty: until the terminal
// closes); gives up after 10 seconds of silence.
std::string ReadTerminal(int master, std::string_view until);

}  // namespace veyla::testing
