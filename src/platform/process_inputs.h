#pragma once
// What the process was started with, as UTF-8 text: its arguments and its environment.
// Windows keeps both as UTF-16; the narrow copies its C library hands to main and getenv are
// in the system code page and lose every character outside it, so they are read from the
// UTF-16 originals there.

#include <optional>
#include <string>
#include <vector>

namespace veyla::platform {

// The arguments after the program's own name. `argc` and `argv` are main's; Windows reads
// the process's command line instead and splits it by the system's rules.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The value of the environment variable `name`, or nothing when it is not set.
std::optional<std::string> EnvironmentVariable(const char* name);

}  // namespace veyla::platform
