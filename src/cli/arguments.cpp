#include "cli/arguments.h"

#include <algorithm>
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
    {"check", Command::Check}, {"hide", Command::Hide},     {"read", Command::Read},
    {"list", Command::List},   {"repair", Command::Repair}, {"strip", Command::Strip},
};

enum class Takes { Nothing, Value };

// The commands that accept an option, one bit each.
constexpr unsigned For(Command command) {
  return 1u << static_cast<unsigned>(command);
}
constexpr unsigned kPasswordCommands = For(Command::Hide) | For(Command::Read) | For(Command::List);

// What an option sets: where the message or the password comes from, how check writes, or one
// of the switches.
using Switch = bool Options::*;
using Effect = std::variant<MessageSource, PasswordSource, CheckOutput, Switch>;

// An option: its name, whether it takes a value, which commands accept it and what it sets.
// Options that set the same thing exclude each other (the switches excepted: saying one twice
// is saying it once). No option sets a source to its default, so a source that is no longer
// its default was given by an earlier option.
struct OptionRule {
  std::string_view name;
  Takes takes;
  unsigned commands;
  Effect effect;
};

constexpr OptionRule kOptions[] = {
    {"--message", Takes::Value, For(Command::Hide), MessageSource::Text},
    {"--message-file", Takes::Value, For(Command::Hide), MessageSource::TextFile},
    {"--data-file", Takes::Value, For(Command::Hide), MessageSource::DataFile},
    {"--password", Takes::Value, kPasswordCommands, PasswordSource::Text},
    {"--password-file", Takes::Value, kPasswordCommands, PasswordSource::File},
    {"--ask-password", Takes::Nothing, kPasswordCommands, PasswordSource::Terminal},
    {"--raw", Takes::Nothing, For(Command::Read), &Options::raw},
    {"--force", Takes::Nothing, For(Command::Hide), &Options::force},
    {"--all", Takes::Nothing, For(Command::Strip), &Options::allBlocks},
    {"-r", Takes::Nothing, For(Command::Check), &Options::recursive},
    {"--recursive", Takes::Nothing, For(Command::Check), &Options::recursive},
    {"--follow", Takes::Nothing, For(Command::Check), &Options::followLinks},
    {"--all-files", Takes::Nothing, For(Command::Check), &Options::allFiles},
    {"--null", Takes::Nothing, For(Command::Check), CheckOutput::Null},
    {"--json", Takes::Nothing, For(Command::Check), CheckOutput::Json},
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
  const auto* found = std::ranges::find(kCommands, name, &CommandName::name);
  if (found == std::ranges::end(kCommands)) return std::nullopt;
  return found->command;
}

std::string_view NameOf(Command command) {
  return std::ranges::find(kCommands, command, &CommandName::command)->name;
}

const OptionRule* FindOption(std::string_view name) {
  const auto* found = std::ranges::find(kOptions, name, &OptionRule::name);
  return found == std::ranges::end(kOptions) ? nullptr : found;
}

Options OnlyCommand(Command c) {
  Options options;
  options.command = c;
  return options;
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
  } else {
    options.*std::get<Switch>(rule.effect) = true;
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

// --help or --version, whichever comes first anywhere before "--", wins over whatever else the
// line holds, mistakes included. The value of an option that takes one is a value, not an
// option: `--message --help` hides the text "--help".
std::optional<Command> AskedForHelpOrVersion(std::span<const std::string_view> arguments) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view a = arguments[i];
    if (a == "--") break;
    if (a == "--help" || a == "-h") return Command::Help;
    if (a == "--version") return Command::Version;
    const OptionRule* rule = FindOption(a);
    if (rule != nullptr && rule->takes == Takes::Value) ++i;
  }
  return std::nullopt;
}

bool MessageFromStandardInput(const Options& options) {
  if (options.messageSource == MessageSource::StandardInput) {
    return options.command == Command::Hide;
  }
  return options.messageSource != MessageSource::Text && options.message == "-";
}

// The rules of the line as a whole: the FILE arguments' count for the command; standard input,
// which can be read once, giving either the message or the password; -r for what only a walk
// of folders heeds.
Result<Options> Checked(Options options) {
  if (options.files.empty()) return UsageError("no FILE given");
  if (options.command != Command::Check && options.files.size() > 1) {
    return UsageError({"'", NameOf(options.command), "' takes one FILE"});
  }
  const bool passwordFromStandardInput =
      options.passwordSource == PasswordSource::File && options.password == "-";
  if (MessageFromStandardInput(options) && passwordFromStandardInput) {
    return UsageError("the message and the password cannot both come from standard input");
  }
  if ((options.followLinks || options.allFiles) && !options.recursive) {
    return UsageError({options.followLinks ? "--follow" : "--all-files", " needs -r"});
  }
  return options;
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
    if ((rule->commands & For(*command)) == 0) {
      return UsageError({"'", NameOf(*command), "' does not take ", name});
    }
    auto value = ValueOf(*rule, a, arguments, next);
    if (!value) return value.error();
    if (auto applied = Apply(options, *rule, std::move(value).value()); !applied) {
      return applied.error();
    }
  }
  return Checked(std::move(options));
}

}  // namespace veyla::cli
