#include "cli/arguments.h"

#include "cli/help.h"
#include "cli/translation.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace veyla::cli {

namespace {

constexpr CommandName kCommands[] = {
    {"check", Command::Check, ToTranslate("says which files hold a hidden message")},
    {"hide", Command::Hide, ToTranslate("hides a message at the end of FILE")},
    {"read", Command::Read, ToTranslate("prints the message hidden last in FILE")},
    {"list", Command::List, ToTranslate("prints every hidden block in FILE")},
    {"repair", Command::Repair, ToTranslate("cuts off the torn tail of an interrupted hide")},
    {"strip", Command::Strip, ToTranslate("takes hidden blocks off the end of FILE")},
    {"help", Command::Help, ToTranslate("shows a command's usage, options and exit statuses")},
};
// Typed by the scripts that set up shell completion, never by a user.
constexpr CommandName kCompletion = {"completion", Command::Completion, {}};

constexpr unsigned kPasswordCommands = For(Command::Hide) | For(Command::Read) | For(Command::List);

constexpr OptionRule kOptions[] = {
    {"--message", Takes::Text, For(Command::Hide), MessageSource::Text},
    {"--message-file", Takes::Path, For(Command::Hide), MessageSource::TextFile},
    {"--data-file", Takes::Path, For(Command::Hide), MessageSource::DataFile},
    {"--password", Takes::Text, kPasswordCommands, PasswordSource::Text},
    {"--password-file", Takes::Path, kPasswordCommands, PasswordSource::File},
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

// The options every command line takes, wherever they stand.
constexpr std::string_view kHelpOptions[] = {"--help", "-h"};
constexpr std::string_view kVersionOptions[] = {"--version", "-V"};

Error UsageError(std::string complaint) {
  return Error{ErrorKind::Usage, 0, {}, std::move(complaint)};
}

std::optional<Command> CommandNamed(std::string_view name) {
  if (name == kCompletion.name) return kCompletion.command;
  const auto* found = std::ranges::find(kCommands, name, &CommandName::name);
  if (found == std::ranges::end(kCommands)) return std::nullopt;
  return found->command;
}

// The number of letters to insert, delete, change or swap with their neighbour to turn `a`
// into `b`.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

// The name among `names` that `typed` was most likely meant to be: one it starts, or the
// closest within a third of its length, at least one letter. None when nothing is that close,
// or `typed` has fewer than two letters past its dashes.
std::optional<std::string_view> Nearest(std::string_view typed,
                                        std::span<const std::string_view> names) {
  const std::size_t letters = typed.size() - std::min(typed.find_first_not_of('-'), typed.size());
  std::optional<std::string_view> best;
  if (letters < 2) return best;  // one letter is close to too many
  std::size_t bestDistance = std::max<std::size_t>(1, letters / 3) + 1;
  for (const std::string_view name : names) {
    if (letters >= 2 && name.starts_with(typed)) return name;
    const std::size_t distance = EditDistance(typed, name);
    if (distance < bestDistance) {
      best = name;
      bestDistance = distance;
    }
  }
  return best;
}

// What names `typed` that is not known, with and without the name meant.
struct UnknownName {
  const char* unknown;  // "unknown option '{}'"
  const char* meant;    // and "; did you mean '{}'?"
};
constexpr UnknownName kUnknownCommand = {
    ToTranslate("unknown command '{}'"), ToTranslate("unknown command '{}'; did you mean '{}'?")};
constexpr UnknownName kUnknownOption = {
    ToTranslate("unknown option '{}'"), ToTranslate("unknown option '{}'; did you mean '{}'?")};
constexpr UnknownName kUnknownShell = {
    ToTranslate("unknown shell '{}'"), ToTranslate("unknown shell '{}'; did you mean '{}'?")};

// The complaint about `typed`, with the name meant when one of `names` is close.
Error Unknown(const UnknownName& what, std::string_view typed,
              std::span<const std::string_view> names) {
  const auto meant = Nearest(typed, names);
  if (!meant) return UsageError(Fill(Tr(what.unknown), {typed}));
  return UsageError(Fill(Tr(what.meant), {typed, *meant}));
}

Error UnknownCommand(std::string_view typed) {
  std::vector<std::string_view> names;
  for (const CommandName& c : kCommands) names.push_back(c.name);
  return Unknown(kUnknownCommand, typed, names);
}

// An unknown option, held up against those `command` takes (any command's, with none).
Error UnknownOption(std::string_view typed, std::optional<Command> command) {
  std::vector<std::string_view> names(std::begin(kHelpOptions), std::end(kHelpOptions));
  names.insert(names.end(), std::begin(kVersionOptions), std::end(kVersionOptions));
  if (command) {
    for (const OptionRule& o : kOptions) {
      if ((o.commands & For(*command)) != 0) names.push_back(o.name);
    }
  }
  return Unknown(kUnknownOption, typed, names);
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
  std::string list(names[0]);
  for (std::size_t i = 1; i < names.size(); ++i) {
    list = Fill(Tr(i + 1 == names.size() ? "{} and {}" : "{}, {}"), {list, names[i]});
  }
  return UsageError(Fill(Tr("give only one of {}"), {list}));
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
    if (attached) return UsageError(Fill(Tr("{} takes no value"), {rule.name}));
    return std::string();
  }
  if (attached) return std::string(argument.substr(equals + 1));
  if (next < arguments.size()) return std::string(arguments[next++]);
  return UsageError(Fill(Tr("{} needs a value"), {rule.name}));
}

// --help or --version, whichever comes first anywhere before "--", wins over whatever else the
// line holds, mistakes included. The value of an option that takes one is a value, not an
// option: `--message --help` hides the text "--help".
std::optional<Command> AskedForHelpOrVersion(std::span<const std::string_view> arguments) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view a = arguments[i];
    if (a == "--") break;
    if (std::ranges::find(kHelpOptions, a) != std::end(kHelpOptions)) return Command::Help;
    if (std::ranges::find(kVersionOptions, a) != std::end(kVersionOptions)) {
      return Command::Version;
    }
    const OptionRule* rule = FindOption(a);
    if (rule != nullptr && rule->takes != Takes::Nothing) ++i;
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
  if (options.files.empty()) return UsageError(Tr("no FILE given"));
  if (options.command != Command::Check && options.files.size() > 1) {
    return UsageError(Fill(Tr("'{}' takes one FILE"), {NameOf(options.command)}));
  }
  const bool passwordFromStandardInput =
      options.passwordSource == PasswordSource::File && options.password == "-";
  if (MessageFromStandardInput(options) && passwordFromStandardInput) {
    return UsageError(Tr("the message and the password cannot both come from standard input"));
  }
  if ((options.followLinks || options.allFiles) && !options.recursive) {
    return UsageError(
        Fill(Tr("{} needs -r"), {options.followLinks ? "--follow" : "--all-files"}));
  }
  return options;
}

// `help [COMMAND]`.
Result<Options> HelpOn(std::span<const std::string_view> operands) {
  Options options = OnlyCommand(Command::Help);
  if (operands.size() > 1) return UsageError(Tr("'help' takes one COMMAND"));
  if (operands.empty()) return options;
  options.topic = CommandNamed(operands[0]);
  if (!options.topic) return UnknownCommand(operands[0]);
  return options;
}

// `completion SHELL`.
Result<Options> CompletionFor(std::span<const std::string_view> operands) {
  if (operands.size() != 1) {
    return UsageError(Tr("'completion' takes one SHELL: bash, zsh or fish"));
  }
  if (std::ranges::find(kShells, operands[0]) == std::end(kShells)) {
    return Unknown(kUnknownShell, operands[0], kShells);
  }
  Options options = OnlyCommand(Command::Completion);
  options.files.emplace_back(operands[0]);
  return options;
}

Result<Options> Parsed(std::span<const std::string_view> arguments) {
  if (const auto asked = AskedForHelpOrVersion(arguments)) {
    Options options = OnlyCommand(*asked);
    if (*asked == Command::Help && !arguments.empty()) options.topic = CommandNamed(arguments[0]);
    return options;
  }
  if (arguments.empty()) return UsageError(Tr("no command given"));
  if (arguments[0].starts_with("-") && arguments[0] != "-") {
    return UnknownOption(arguments[0].substr(0, arguments[0].find('=')), std::nullopt);
  }
  const auto command = CommandNamed(arguments[0]);
  if (!command) return UnknownCommand(arguments[0]);
  if (*command == Command::Help) return HelpOn(arguments.subspan(1));
  if (*command == Command::Completion) return CompletionFor(arguments.subspan(1));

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
    if (rule == nullptr) return UnknownOption(name, *command);
    if ((rule->commands & For(*command)) == 0) {
      return UsageError(Fill(Tr("'{}' does not take {}"), {NameOf(*command), name}));
    }
    auto value = ValueOf(*rule, a, arguments, next);
    if (!value) return value.error();
    if (auto applied = Apply(options, *rule, std::move(value).value()); !applied) {
      return applied.error();
    }
  }
  return Checked(std::move(options));
}

}  // namespace

std::span<const CommandName> CommandNames() {
  return kCommands;
}

std::string_view NameOf(Command command) {
  if (command == kCompletion.command) return kCompletion.name;
  return std::ranges::find(kCommands, command, &CommandName::command)->name;
}

std::span<const OptionRule> OptionRules() {
  return kOptions;
}

Result<Options> ParseArguments(std::span<const std::string_view> arguments) {
  auto parsed = Parsed(arguments);
  if (parsed) return parsed;
  // The complaint, then what the command line should look like.
  const std::optional<Command> command =
      arguments.empty() ? std::nullopt : CommandNamed(arguments[0]);
  Error error = std::move(parsed).error();
  error.detail += '\n';
  error.detail += UsageHint(command);
  return error;
}

}  // namespace veyla::cli
