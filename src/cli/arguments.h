#pragma once
// The command line of veyla-cli, turned into what a command needs. Parsing only: nothing is
// opened or read here.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/error.h"

namespace veyla::cli {

enum class Command { Check, Hide, Read, List, Repair, Strip, Help, Version, Completion };

// A command as it is typed, and what it does in a few words.
struct CommandName {
  std::string_view name;
  Command command;
  std::string_view summary;
};

// The commands a user is shown, in the order the overview lists them.
std::span<const CommandName> CommandNames();
std::string_view NameOf(Command command);

// Where the message to hide comes from.
enum class MessageSource {
  StandardInput,  // UTF-8 text on standard input (no message option)
  Text,           // --message TEXT (UTF-8)
  TextFile,       // --message-file PATH (UTF-8)
  DataFile,       // --data-file PATH, "-" for standard input: bytes hidden exactly
};

// Where the password comes from.
enum class PasswordSource {
  Environment,  // no option: VEYLA_PASSWORD when set, else none
  Text,         // --password TEXT
  File,         // --password-file PATH
  Terminal,     // --ask-password
};

// How check writes its results.
enum class CheckOutput {
  Lines,  // "FILE: words" and a line break
  Null,   // FILE, NUL, words, NUL (--null)
  Json,   // one JSON object per line (--json)
};

// What an option takes: nothing, a text, or the name of a file.
enum class Takes { Nothing, Text, Path };

// The commands that accept an option, one bit each.
constexpr unsigned For(Command command) {
  return 1u << static_cast<unsigned>(command);
}

struct Options;

// What an option sets: where the message or the password comes from, how check writes, or one
// of the switches.
using Switch = bool Options::*;
using Effect = std::variant<MessageSource, PasswordSource, CheckOutput, Switch>;

// An option: its name, what it takes, which commands accept it and what it sets. Options that
// set the same thing exclude each other (the switches excepted: saying one twice is saying it
// once).
struct OptionRule {
  std::string_view name;
  Takes takes;
  unsigned commands;
  Effect effect;
};

std::span<const OptionRule> OptionRules();

// The shells `completion` writes a script for.
inline constexpr std::string_view kShells[] = {"bash", "zsh", "fish"};

struct Options {
  Command command = Command::Help;
  std::optional<Command> topic;  // help: the command asked about, none for the overview
  std::vector<std::string> files;  // completion: the shell
  MessageSource messageSource = MessageSource::StandardInput;
  std::string message;  // the text or the path, by messageSource
  PasswordSource passwordSource = PasswordSource::Environment;
  std::string password;  // the text or the path, by passwordSource
  bool raw = false;
  bool force = false;      // hide: also into a motion photo
  bool allBlocks = false;  // strip: every block, not only the newest
  // check
  bool recursive = false;    // -r: folders among the FILEs are walked
  bool followLinks = false;  // --follow: links met in the walk are followed
  bool allFiles = false;     // --all-files: every regular file, not only .jpg and .jpeg
  CheckOutput checkOutput = CheckOutput::Lines;
};

// `arguments` excludes the program name. --help (-h) and --version (-V), wherever they stand
// before "--" except as the value of an option, win over everything else on the line, mistakes
// included; the first of them given wins, and help is about the command the line names. A
// command line that asks for anything else the tool does not do fails with ErrorKind::Usage:
// also one that takes both the message and the password from standard input. The error's
// detail holds the complaint (with the name meant, when a mistyped one is close to it), the
// command's usage line and where its help is, a line each.
Result<Options> ParseArguments(std::span<const std::string_view> arguments);

}  // namespace veyla::cli
