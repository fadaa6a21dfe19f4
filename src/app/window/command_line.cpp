/*
 * Reads the window program's arguments left to right and stops at the first that decides the
 * result: help, an unknown option, an empty FILE or a second FILE. After "--" every argument, even
 * "--help", is taken as FILE.
 */
#include "app/window/command_line.h"

namespace veyla::window {

CommandLine ParseCommandLine(std::span<const std::string_view> arguments) {
  StartWindow start;
  bool optionsEnded = false;
  for (std::string_view argument : arguments) {
    // Only the first "--" ends the options; a later one is taken as FILE.
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      continue;
    }
    // Help wins even after a FILE: ["x", "-h"] gives ShowHelp.
    if (!optionsEnded && (argument == "--help" || argument == "-h")) {
      return ShowHelp{};
    }
    if (!optionsEnded && argument.starts_with('-')) {
      return UsageError{"unknown option '" + std::string(argument) + "'"};
    }
    if (argument.empty()) {
      return UsageError{"FILE is empty"};
    }
    // With ["a", "b"] the second argument finds a picture already set and the parse fails.
    if (start.picture) {
      return UsageError{"takes at most one FILE"};
    }
    start.picture = std::string(argument);
  }
  return start;
}

std::string_view HelpText() {
  return R"(Usage:
  veyla [FILE]
  veyla --help

Opens the Veyla window, which hides a short text message inside a JPEG picture and
reads it back. With FILE the window starts with FILE chosen, exactly as if it had been
chosen with 图片浏览: its name in the file-name box, the picture shown, and the status
line saying whether it holds a message. A file dropped on the window is chosen the
same way.

veyla takes no other argument or option; "--" ends the options, for a FILE whose name
starts with "-". veyla-cli hides and reads messages from the command line.

Exit status:
  0    the window was closed
  1    the command line was not one of the above
  2    no graphical display was found
  255  a fatal error, after its error box
)";
}

}  // namespace veyla::window
