#include "cli/arguments.h"

#include <initializer_list>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace veyla::cli {

namespace {

struct CommandName {
  std::string_view name;
  Command command;
};

constexpr CommandName kCommands[] = {
    {"check", Command::Check},
    {"hide", Command::Hide},
    {"read", Command::Read},
    {"list", Command::List},
    {"repair", Command::Repair},
    {"strip", Command::Strip},
};

enum class Takes { Nothing, Value };
// The commands that take an option.
enum class For { Hide, Read, Strip, Check, Passwords /* hide, read and list */ };

// What an option sets: where the message or the password comes from, one of the switches,
// how check walks or how it writes.
struct RawOutput {};
struct Forced {};
struct AllBlocks {};
enum class WalkFlag { Recursive, FollowLinks, AllFiles };
using Effect = std::variant<MessageSource, PasswordSource, RawOutput, Forced, AllBlocks, WalkFlag,
                            CheckOutput>;

// An option: its name, whether it takes a value, which commands accept it and what it sets.
// Options that set the same thing exclude each other (the switches and flags excepted: saying
// one twice is saying it once). No option sets a source to its default, so a source that is no
// longer its default was given by an earlier option.
struct OptionRule {
  std::string_view name;
  Takes takes;
  For commands;
  Effect effect;
};

constexpr OptionRule kOptions[] = {
    {"--message", Takes::Value, For::Hide, MessageSource::Text},
    {"--message-file", Takes::Value, For::Hide, MessageSource::TextFile},
    {"--data-file", Takes::Value, For::Hide, MessageSource::DataFile},
    {"--password", Takes::Value, For::Passwords, PasswordSource::Text},
    {"--password-file", Takes::Value, For::Passwords, PasswordSource::File},
    {"--ask-password", Takes::Nothing, For::Passwords, PasswordSource::Terminal},
    {"--raw", Takes::Nothing, For::Read, RawOutput{}},
    {"--force", Takes::Nothing, For::Hide, Forced{}},
    {"--all", Takes::Nothing, For::Strip, AllBlocks{}},
    {"-r", Takes::Nothing, For::Check, WalkFlag::Recursive},
    {"--recursive", Takes::Nothing, For::Check, WalkFlag::Recursive},
    {"--follow", Takes::Nothing, For::Check, WalkFlag::FollowLinks},
    {"--all-files", Takes::Nothing, For::Check, WalkFlag::AllFiles},
    {"--null", Takes::Nothing, For::Check, CheckOutput::Null},
    {"--json", Takes::Nothing, For::Check, CheckOutput::Json},
};

Error UsageError(std::string complaint) {
  return Error{ErrorKind::Usage, 0, {}, std::move(complaint)};
}

// The complaint from its pieces, in order.
Error UsageError(std::initializer_list<std::string_view> pieces) {
  std::string complaint;
  for (const std::string_view piece : pieces) complaint += piece;
  return UsageError(std::move(complaint));
}

std::optional<Command> CommandNamed(std::string_view name) {
  for (const CommandName& c : kCommands) {
    if (c.name == name) return c.command;
  }
  return std::nullopt;
}

std::string_view NameOf(Command command) {
  for (const CommandName& c : kCommands) {
    if (c.command == command) return c.name;
  }
  return {};
}

const OptionRule* FindOption(std::string_view name) {
  for (const OptionRule& o : kOptions) {
    if (o.name == name) return &o;
  }
  return nullptr;
}

Options OnlyCommand(Command c) {
  Options options;
  options.command = c;
  return options;
}

bool IsHelp(std::string_view a) {
  return a == "--help" || a == "-h";
}

bool Accepts(Command c, const OptionRule& o) {
  switch (o.commands) {
    case For::Hide:
      return c == Command::Hide;
    case For::Read:
      return c == Command::Read;
    case For::Strip:
      return c == Command::Strip;
    case For::Check:
      return c == Command::Check;
    case For::Passwords:
      return c == Command::Hide || c == Command::Read || c == Command::List;
  }
  return false;
}

// "give only one of A, B and C": the options that set what `rule` sets.
Error OnlyOneOf(const OptionRule& rule) {
  std::vector<std::string_view> names;
  for (const OptionRule& o : kOptions) {
    if (o.effect.index() == rule.effect.index()) names.push_back(o.name);
  }
  std::string complaint = "give only one of ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) complaint += i + 1 == names.size() ? " and " : ", ";
    complaint += names[i];
  }
  return UsageError(std::move(complaint));
}

void SetFlag(Options& options, WalkFlag flag) {
  switch (flag) {
    case WalkFlag::Recursive:
      options.recursive = true;
      break;
    case WalkFlag::FollowLinks:
      options.followLinks = true;
      break;
    case WalkFlag::AllFiles:
      options.allFiles = true;
      break;
  }
}

// Records one option; an error when an earlier option set the same thing.
Result<void> Apply(Options& options, const OptionRule& rule, std::string value) {
  if (const auto* message = std::get_if<MessageSource>(&rule.effect)) {
    if (options.messageSource != MessageSource::StandardInput) return OnlyOneOf(rule);
    options.messageSource = *message;
    options.message = std::move(value);
  } else if (const auto* password = std::get_if<PasswordSource>(&rule.effect)) {
    if (options.passwordSource != PasswordSource::Environment) return OnlyOneOf(rule);
    options.passwordSource = *password;
    options.password = std::move(value);
  } else if (const auto* output = std::get_if<CheckOutput>(&rule.effect)) {
    if (options.checkOutput != CheckOutput::Lines && options.checkOutput != *output) {
      return OnlyOneOf(rule);
    }
    options.checkOutput = *output;
  } else if (const auto* flag = std::get_if<WalkFlag>(&rule.effect)) {
    SetFlag(options, *flag);
  } else if (std::holds_alternative<RawOutput>(rule.effect)) {
    options.raw = true;
  } else if (std::holds_alternative<Forced>(rule.effect)) {
    options.force = true;
  } else {
    options.allBlocks = true;
  }
  return {};
}

// The option's value: after "=" in the same argument, or the next argument (which `next` then
// moves past). An option that takes none gets the empty text.
Result<std::string> ValueOf(const OptionRule& rule, std::string_view argument,
                            std::span<const std::string_view> arguments, std::size_t& next) {
  const std::size_t equals = argument.find('=');
  const bool attached = equals != std::string_view::npos;
  if (rule.takes == Takes::Nothing) {
    if (attached) return UsageError({rule.name, " takes no value"});
    return std::string();
  }
  if (attached) return std::string(argument.substr(equals + 1));
  if (next < arguments.size()) return std::string(arguments[next++]);
  return UsageError({rule.name, " needs a value"});
}

// The FILE arguments' count for the command.
Result<void> CheckFileCount(Command command, std::size_t files) {
  if (files == 0) return UsageError("no FILE given");
  if (command != Command::Check && files > 1) {
    return UsageError({"'", NameOf(command), "' takes one FILE"});
  }
  return {};
}

// --help or --version, whichever comes first anywhere before "--", wins over whatever else the
// line holds, mistakes included. The value of an option that takes one is a value, not an
// option: `--message --help` hides the text "--help".
std::optional<Command> AskedForHelpOrVersion(std::span<const std::string_view> arguments) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view a = arguments[i];
    if (a == "--") break;
    if (IsHelp(a)) return Command::Help;
    if (a == "--version") return Command::Version;
    const OptionRule* rule = FindOption(a);
    if (rule != nullptr && rule->takes == Takes::Value) ++i;
  }
  return std::nullopt;
}

bool MessageFromStandardInput(const Options& options) {
  switch (options.messageSource) {
    case MessageSource::StandardInput: return options.command == Command::Hide;
    case MessageSource::TextFile:
    case MessageSource::DataFile: return options.message == "-";
    case MessageSource::Text: return false;
  }
  return false;
}

// Standard input can be read once: it cannot give both the message and the password.
Result<void> CheckStandardInputUse(const Options& options) {
  const bool message = MessageFromStandardInput(options);
  const bool password =
      options.passwordSource == PasswordSource::File && options.password == "-";
  if (message && password) {
    return UsageError("the message and the password cannot both come from standard input");
  }
  return {};
}

}  // namespace

Result<Options> ParseArguments(std::span<const std::string_view> arguments) {
  if (const auto asked = AskedForHelpOrVersion(arguments)) return OnlyCommand(*asked);
  if (arguments.empty()) return UsageError("no command given");
  const auto command = CommandNamed(arguments[0]);
  if (!command) return UsageError({"unknown command '", arguments[0], "'"});

  Options options = OnlyCommand(*command);
  bool optionsEnded = false;
  for (std::size_t next = 1; next < arguments.size();) {
    const std::string_view a = arguments[next++];
    if (optionsEnded || a == "-" || !a.starts_with("-")) {
      options.files.emplace_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    const std::string_view name = a.substr(0, a.find('='));
    const OptionRule* rule = FindOption(name);
    if (rule == nullptr) return UsageError({"unknown option '", name, "'"});
    if (!Accepts(*command, *rule)) {
      return UsageError({"'", NameOf(*command), "' does not take ", name});
    }
    auto value = ValueOf(*rule, a, arguments, next);
    if (!value) return value.error();
    if (auto applied = Apply(options, *rule, std::move(value).value()); !applied) {
      return applied.error();
    }
  }
  if (auto counted = CheckFileCount(*command, options.files.size()); !counted) {
    return counted.error();
  }
  if (auto once = CheckStandardInputUse(options); !once) return once.error();
  if ((options.followLinks || options.allFiles) && !options.recursive) {
    return UsageError({options.followLinks ? "--follow" : "--all-files", " needs -r"});
  }
  return options;
}

}  // namespace veyla::cli
