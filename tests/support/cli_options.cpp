/*
 * Each builder returns a CliOptions with only the named fields set and every other field left at
 * its default, so a test states one way the program is run.
 */
#include "support/cli_runner.h"

#include <utility>

namespace veyla::testing {

CliOptions WithInput(std::string input, Environment environment) {
  CliOptions o;
  o.input = std::move(input);
  o.environment = std::move(environment);
  return o;
}

CliOptions WithEnvironment(Environment environment) {
  // Empty input makes the runner close the program's standard input at once.
  return WithInput("", std::move(environment));
}

CliOptions WithFileSizeLimit(long bytes) {
  CliOptions o;
  o.fileSizeLimit = bytes;
  return o;
}

CliOptions AsOrdinaryUser() {
  CliOptions o;
  o.asOrdinaryUser = true;
  return o;
}

CliOptions WithStandardErrorClosed() {
  CliOptions o;
  o.closeStandardError = true;
  return o;
}

// With brokenPipeIgnored, the child ignores SIGPIPE before exec, so writing to a ReaderGone output
// fails with an error instead of ending the program.
CliOptions WithOutput(Output output, bool brokenPipeIgnored) {
  CliOptions o;
  o.output = output;
  o.brokenPipeIgnored = brokenPipeIgnored;
  return o;
}

CliOptions WithAddressSpaceLimit(long bytes) {
  CliOptions o;
  o.addressSpaceLimit = bytes;
  return o;
}

}  // namespace veyla::testing
