/*
 * Generates a completion script for bash, zsh or fish from the argument parser's option table and
 * command list, so that the scripts offer what the parser accepts. Options are sorted by what they
 * take: options that take a path complete file names, options that take text complete nothing, and
 * plain options are offered as words. The help command completes a command name and the completion
 * command a shell name, each as its one argument. Every other command also completes folders and
 * files ending in .jpg or .jpeg in any letter case. CompletionScript picks the script by the
 * shell's name and falls back to bash.
 */
#include "cli/completion.h"

#include <iterator>
#include <vector>

#include "cli/arguments.h"

namespace veyla::cli {

namespace {

// The options `command` takes, `takes` what they take.
std::vector<std::string_view> OptionsOf(Command command, Takes takes) {
  std::vector<std::string_view> names;
  for (const OptionRule& o : OptionRules()) {
    // `commands` is a bit mask: an option belongs to a command when that command's bit from For is
    // set, and only options taking exactly `takes` are kept.
    if ((o.commands & For(command)) != 0 && o.takes == takes) names.push_back(o.name);
  }
  return names;
}

// Every option `command` takes, in the table's order, and --help.
std::vector<std::string_view> AllOptionsOf(Command command) {
  std::vector<std::string_view> names;
  for (const OptionRule& o : OptionRules()) {
    if ((o.commands & For(command)) != 0) names.emplace_back(o.name);
  }
  // Added last for every command, after the options the table gives it.
  names.emplace_back("--help");
  return names;
}

std::string Joined(const std::vector<std::string_view>& words, std::string_view between) {
  std::string joined;
  for (const std::string_view word : words) {
    // The separator goes only between words: an empty list gives an empty string, and one word
    // gives that word alone.
    if (!joined.empty()) joined += between;
    joined += word;
  }
  return joined;
}

// `text` as one word for zsh and fish: in single quotes, a quote in it closed, escaped and
// reopened ("command's" in a summary).
std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  // Each quote closes the quoted run, adds an escaped quote and reopens it: "command's" becomes
  // 'command'\''s'.
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::vector<std::string_view> CommandWords() {
  std::vector<std::string_view> words;
  for (const CommandName& c : CommandNames()) words.push_back(c.name);
  return words;
}

std::vector<std::string_view> ShellWords() {
  // A copy of kShells as a vector, so that Joined can take it like the other word lists.
  return {std::begin(kShells), std::end(kShells)};
}

// Bash: a function for `complete -F`, needing nothing beyond bash itself.
std::string BashScript() {
  std::vector<std::string_view> paths, texts;
  // Gathered over all commands at once: after any path or text option the script completes its
  // value by kind, whatever command the line holds.
  for (const OptionRule& o : OptionRules()) {
    if (o.takes == Takes::Path) paths.push_back(o.name);
    if (o.takes == Takes::Text) texts.push_back(o.name);
  }
  // When the previous word is a path option, file names are offered and the function returns
  // before any command's words; after a text option it returns with nothing offered.
  std::string s =
      "# bash completion for veyla-cli\n"
      "_veyla_cli() {\n"
      "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} words= pictures=\n"
      "  COMPREPLY=()\n"
      "  if ((COMP_CWORD == 1)); then\n"
      "    words='" +
      Joined(CommandWords(), " ") +
      " --help -h --version -V'\n"
      "  else\n"
      "    case $prev in\n"
      "      " +
      Joined(paths, "|") +
      ")\n"
      "        compopt -o filenames 2>/dev/null\n"
      "        mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
      "        return ;;\n"
      "      " +
      Joined(texts, "|") +
      ") return ;;\n"
      "    esac\n"
      "    case ${COMP_WORDS[1]} in\n"
      "      help) ((COMP_CWORD == 2)) && words='" +
      Joined(CommandWords(), " ") +
      "' ;;\n"
      "      completion) ((COMP_CWORD == 2)) && words='" +
      Joined(ShellWords(), " ") + "' ;;\n";
  for (const CommandName& c : CommandNames()) {
    // Help was given its own case above, so it gets no line of options and no pictures.
    if (c.command == Command::Help) continue;
    s += "      " + std::string(c.name) + ") words='" + Joined(AllOptionsOf(c.command), " ") +
         "' pictures=1 ;;\n";
  }
  // Pictures are offered only while the word being typed does not start with "-"; otherwise the
  // command's option words are matched. Each -X '!pattern' drops every name that does not end in
  // that extension in some letter case.
  s +=
      "    esac\n"
      "  fi\n"
      "  if [[ -n $pictures && $cur != -* ]]; then\n"
      "    # Pictures, and folders to find them in.\n"
      "    compopt -o filenames 2>/dev/null\n"
      "    mapfile -t COMPREPLY < <(compgen -d -- \"$cur\"\n"
      "      compgen -f -X '!*.[jJ][pP][gG]' -- \"$cur\"\n"
      "      compgen -f -X '!*.[jJ][pP][eE][gG]' -- \"$cur\")\n"
      "  elif [[ -n $words ]]; then\n"
      "    mapfile -t COMPREPLY < <(compgen -W \"$words\" -- \"$cur\")\n"
      "  fi\n"
      "}\n"
      "complete -F _veyla_cli veyla-cli\n";
  return s;
}

// Zsh: a completion function for the fpath, by _arguments.
std::string ZshScript() {
  std::string s =
      "#compdef veyla-cli\n"
      "# zsh completion for veyla-cli\n"
      "local -a commands pictures\n"
      "commands=(\n";
  for (const CommandName& c : CommandNames()) {
    // Each entry is "name:summary" as one quoted word, the form _describe reads.
    s += "  " + Quoted(std::string(c.name) + ":" + std::string(c.summary)) + "\n";
  }
  // CURRENT is lowered and the command word shifted off, so that _arguments sees only the
  // command's own arguments.
  s +=
      ")\n"
      "pictures=('*:picture:_files -g \"*.(#i)(jpg|jpeg)(-.)\"')\n"
      "if (( CURRENT == 2 )); then\n"
      "  _describe -t commands command commands\n"
      "  compadd -- --help -h --version -V\n"
      "  return\n"
      "fi\n"
      "local command=$words[2]\n"
      "(( CURRENT-- )); shift words\n"
      "case $command in\n"
      "  help) (( CURRENT == 2 )) && _describe -t commands command commands ;;\n"
      "  completion) (( CURRENT == 2 )) && compadd -- " +
      Joined(ShellWords(), " ") + " ;;\n";
  for (const CommandName& c : CommandNames()) {
    if (c.command == Command::Help) continue;
    s += "  " + std::string(c.name) + ")\n    _arguments -S";
    for (const std::string_view name : OptionsOf(c.command, Takes::Nothing)) {
      s += " '" + std::string(name) + "'";
    }
    for (const std::string_view name : OptionsOf(c.command, Takes::Text)) {
      // Text options get a value spec with an empty action, so nothing is completed for their
      // value; path options complete files.
      s += " '" + std::string(name) + "=:text: '";
    }
    for (const std::string_view name : OptionsOf(c.command, Takes::Path)) {
      s += " '" + std::string(name) + "=:file:_files'";
    }
    // $pictures adds the rest-argument spec, which completes files ending in jpg or jpeg in any
    // letter case.
    s += " '--help' $pictures ;;\n";
  }
  s += "esac\n";
  return s;
}

// Fish: one `complete` line per command and option.
std::string FishScript() {
  std::string s =
      "# fish completion for veyla-cli\n"
      "# Pictures in any case of .jpg and .jpeg, and folders to find them in.\n"
      "function __veyla_cli_pictures\n"
      "    complete -C\"__fish_command_without_completions \"(commandline -ct) |\n"
      "        string match -ri --entire -- '\\.jpe?g$|/$'\n"
      "end\n"
      "# Whether the command word of the line is one of the arguments.\n"
      "function __veyla_cli_after\n"
      "    set -l words (commandline -opc)\n"
      "    set -q words[2]; and contains -- $words[2] $argv\n"
      "end\n"
      "complete -c veyla-cli -f\n"
      "complete -c veyla-cli -s h -l help\n"
      "complete -c veyla-cli -n __fish_use_subcommand -s V -l version\n";
  for (const CommandName& c : CommandNames()) {
    s += "complete -c veyla-cli -n __fish_use_subcommand -a " + std::string(c.name) + " -d " +
         Quoted(c.summary) + "\n";
  }
  // help and completion take one word.
  const std::string second = "; and test (count (commandline -opc)) -eq 2'";
  // `second` closes the quoted condition after also requiring exactly two words before the cursor:
  // the program's name and help (or completion).
  s += "complete -c veyla-cli -n '__veyla_cli_after help" + second + " -a '" +
       Joined(CommandWords(), " ") + "'\n";
  s += "complete -c veyla-cli -n '__veyla_cli_after completion" + second + " -a '" +
       Joined(ShellWords(), " ") + "'\n";
  std::vector<std::string_view> fileCommands;
  for (const CommandName& c : CommandNames()) {
    if (c.command == Command::Help) continue;
    fileCommands.push_back(c.name);
    const std::string when = " -n '__veyla_cli_after " + std::string(c.name) + "'";
    for (const Takes takes : {Takes::Nothing, Takes::Text, Takes::Path}) {
      for (const std::string_view name : OptionsOf(c.command, takes)) {
        s += "complete -c veyla-cli" + when;
        // Fish takes option names without their dashes: a long option such as "--force" becomes
        // "-l force", a short one "-s" and its letter.
        s += name.starts_with("--") ? " -l " + std::string(name.substr(2))
                                    : " -s " + std::string(name.substr(1));
        // -r -F requires a value and completes it from files; -x requires a value and offers no
        // files.
        s += takes == Takes::Path ? " -r -F" : takes == Takes::Text ? " -x" : "";
        s += "\n";
      }
    }
  }
  // The pictures function runs after every command listed except help.
  s += "complete -c veyla-cli -n '__veyla_cli_after " + Joined(fileCommands, " ") +
       "' -a '(__veyla_cli_pictures)'\n";
  return s;
}

}  // namespace

std::string CompletionScript(std::string_view shell) {
  if (shell == "zsh") return ZshScript();
  if (shell == "fish") return FishScript();
  // Any name other than zsh and fish, bash included, gets the bash script.
  return BashScript();
}

}  // namespace veyla::cli
