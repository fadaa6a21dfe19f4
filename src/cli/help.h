#pragma once
// The texts of help and --version, and the lines a usage error ends with.

#include <optional>
#include <string>
#include <string_view>

#include "cli/arguments.h"

namespace veyla::cli {

// The overview: what the tool does and its commands, on one screen.
std::string OverviewText();
// One command's usage, options and exit statuses.
std::string CommandHelp(Command command);
// The overview without a topic, else the topic's help.
std::string HelpText(std::optional<Command> topic);
// What a usage error adds to its complaint: the command's usage on one line and where its help
// is ("usage: veyla-cli COMMAND ..." and "see 'veyla-cli help'" without a command).
std::string UsageHint(std::optional<Command> command);
std::string_view VersionText();

}  // namespace veyla::cli
