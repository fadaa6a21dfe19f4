#pragma once
// The window program's command line: `veyla [FILE]` or `veyla --help`. FILE starts the window
// with that picture chosen (how a file manager's "Open with" hands it over); nothing else is
// taken. Qt's own options are not read from it either: environment variables such as
// QT_QPA_PLATFORM and QT_SCALE_FACTOR set those.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace veyla::window {

// Exit codes of the window program.
inline constexpr int kExitClosed = 0;     // the window was closed
inline constexpr int kExitUsage = 1;      // a command line the program does not take
inline constexpr int kExitNoDisplay = 2;  // no graphical display to open the window on
inline constexpr int kExitFatal = -1;     // a fatal error, after its error box (255)

struct StartWindow {
  std::optional<std::string> picture;  // FILE as given, bytes in the file system's encoding
};
struct ShowHelp {};
struct UsageError {
  std::string message;  // one line, without the program's name
};
using CommandLine = std::variant<StartWindow, ShowHelp, UsageError>;

// `arguments` without the program's name. "--" ends the options, so a FILE may start with "-".
CommandLine ParseCommandLine(std::span<const std::string_view> arguments);

// What `veyla --help` prints.
std::string_view HelpText();

}  // namespace veyla::window
