/*
 * Gives the program's arguments without its own name, and environment variables as optional
 * copies.
 */
#include "platform/process_inputs.h"

#include <cstdlib>

namespace veyla::platform {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  // With argc 1 only the program's name exists, so the list is empty.
  if (argc <= 1) return {};
  return std::vector<std::string>(argv + 1, argv + argc);
}

std::optional<std::string> EnvironmentVariable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  // A copy, so later changes to the environment leave it as it was.
  return std::string(value);
}

}  // namespace veyla::platform
