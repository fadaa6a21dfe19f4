#pragma once
// Runs the real veyla-cli program as a child process and collects what it did.

#include <string>
#include <utility>
#include <vector>

namespace veyla::testing {

struct CliRun {
  int status = -1;  // exit status; 128 + n after signal n; -1 when it had to be killed
  std::string out;
  std::string err;
};

using Environment = std::vector<std::pair<std::string, std::string>>;

struct CliOptions {
  std::string input;                // standard input
  Environment environment;          // added to a copy of the test's own
  bool asOrdinaryUser = false;      // give up root before starting (GiveUpRoot)
  long fileSizeLimit = -1;          // RLIMIT_FSIZE for the child, -1 for none
  bool closeStandardError = false;  // start the program with descriptor 2 closed
};

CliOptions WithInput(std::string input, Environment environment = {});
CliOptions WithEnvironment(Environment environment);
CliOptions WithFileSizeLimit(long bytes);
CliOptions AsOrdinaryUser();
CliOptions WithStandardErrorClosed();

// The program's path, from the build.
const char* CliPath();

// Runs veyla-cli with `arguments` in a session of its own (no controlling terminal, so a
// prompt fails instead of waiting). VEYLA_PASSWORD is removed from the inherited environment.
// A run that takes longer than 20 seconds is killed (status -1): nothing may hang.
CliRun RunCli(const std::vector<std::string>& arguments, const CliOptions& options = {});

}  // namespace veyla::testing
