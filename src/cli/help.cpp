/*
 * Builds the help texts from one table of pages, one per command, each holding a one-line usage,
 * an optional longer synopsis, a body, whether the password options apply, and up to four
 * exit-status entries. Snippets shared by several pages (the password options, the text rules, the
 * note on waiting, the common exit statuses) are written once and put together at output time.
 * Every text is kept untranslated as a constant marked with ToTranslate and goes through Tr only
 * when a help text is built. PageOf finds a command's page, CommandHelp assembles it, and
 * UsageHint takes only its one-line usage for the end of a usage error.
 */
#include "cli/help.h"

#include <algorithm>
#include <array>
#include <string>

#include "cli/translation.h"

namespace veyla::cli {

namespace {

// Appended only to pages whose `passwords` flag is set, right after the body and before kText; it
// begins with a line break, so a blank line parts it from the body.
constexpr std::string_view kPasswordOptions = ToTranslate(R"t(
Password:
  --password TEXT       the password, as UTF-8 text
  --password-file PATH  the password is the UTF-8 text in PATH, without one
                        trailing line break ("\n" or "\r\n"), so a file written
                        by echo works; PATH may be a pipe, such as
                        <(pass show veyla); "-" reads standard input
  --ask-password        asks on the terminal without showing what is typed
  Without one of these the environment variable VEYLA_PASSWORD is used when set.
  A password option, or VEYLA_PASSWORD when set, that gives the empty text is
  refused, and a password file that cannot be read is an error, whatever the
  block needs.
)t");

// Follows kPasswordOptions on the same pages, since the rule covers passwords as well as messages.
constexpr std::string_view kText = ToTranslate(R"t(
Text is stored and used as GB18030, as the window stores it. Text that is not
valid UTF-8, or holds a character GB18030 cannot give back unchanged (such as
U+E78D), is refused with the place where it is.
)t");

// Added to every page that has exit statuses, just before the "Exit status:" heading; help and
// completion, which have none, never get it.
constexpr std::string_view kWaits = ToTranslate(R"t(
The command waits while another program is writing FILE, and says once that it
waits.
)t");

// The exit statuses most commands share.
constexpr std::string_view kExitSuccess = ToTranslate("  0  success\n");
// Each snippet is one or more whole indented lines ending in a line break, so CommandHelp can
// append them one after another under the heading.
constexpr std::string_view kExitUsage = ToTranslate("  1  usage error; not enough memory\n");
// Shared as the file-error entry by read, list, repair and strip; check and hide have their own
// wording for status 2.
constexpr std::string_view kExitFile =
    ToTranslate(R"t(  2  FILE could not be opened, read or written, or is not a regular file
     (directories, FIFOs and devices are refused), or standard output could
     not be written
)t");

// One command's help. An unused slot in `exits` is an empty view and is skipped. An empty first
// slot means the page has no exit-status section at all, and then no waiting note either.
struct Page {
  Command command;
  std::string_view usage;     // after "veyla-cli ", on one line
  // CommandHelp prefers this when it is not empty, but UsageHint always takes `usage`, so an error
  // hint stays on one line.
  std::string_view synopsis;  // the whole usage, when it does not fit on that line
  std::string_view body;
  bool passwords;                           // takes the password options
  std::array<std::string_view, 4> exits;  // its exit statuses, none for help itself
};

// Each body is a raw literal that opens with a line break, so one blank line separates it from the
// "Usage:" line above. PageOf dereferences its search result unchecked, so it expects a page here
// for every command it is given.
constexpr Page kPages[] = {
    {Command::Check, "check [OPTION]... FILE...",
     "check [-r [--follow] [--all-files]] [--null | --json] FILE...",
     ToTranslate(R"t(
Prints one line per FILE, in the order of the FILEs:
  FILE: message, password set
  FILE: message, no password
  FILE: no message
  FILE: torn tail of an interrupted hide (veyla-cli repair removes it)
", motion photo (...)" follows when the picture is a motion photo, and
", but the file does not end as its picture does (...)" a "no message" for a
JPEG whose end is not the picture's (a hide cut short where no record could be
kept, other data). Nothing is decrypted: each file's trailers are read back
from its end, and the picture's first segment headers (its first 4 KiB at
least) for a motion photo's XMP, by a few threads at once.

check waits at most 5 seconds for a file another program holds locked, then
reports it (exit status 2) and goes on. A folder that cannot be read is reported
and the rest still checked. On a terminal (unless TERM is dumb), standard error
shows how many files are done.

Options:
  -r, --recursive  a FILE that is a folder is walked: each regular file in it
                   and its subfolders whose name ends in .jpg or .jpeg (in any
                   case) is checked, each folder's entries in order of their
                   names; links met in a folder are not followed. A FILE named
                   outright is checked whatever its name.
  --follow         with -r: links met in a folder are followed too; each folder
                   is walked once, and a link to one walked already (or being
                   walked) is said and passed by
  --all-files      with -r: every regular file, whatever its name
  --null           each file gives FILE, a NUL byte, the words, a NUL byte (for
                   xargs -0 -n 2)
  --json           one JSON object per line: {"version":1,"path":FILE,"state":S,
                   "password":B,"length":N,"motionPhoto":M,"strayEnd":E}, S
                   "message", "none" or "torn"; password (true or false) and
                   length (the ciphertext length in the trailer) are null unless
                   S is "message"; E is true for the ", but the file does not
                   end..." line; a byte of FILE that is not UTF-8 is written
                   \udcXX
)t"),
     false,
     {kExitSuccess, kExitUsage,
      ToTranslate(R"t(  2  any FILE or folder could not be opened or read, or stayed locked by
     another program, though the others were checked (files with and without
     a message alike give 0); or standard output could not be written
)t")}},
    {Command::Hide, "hide FILE [OPTION]...",
     "hide FILE [--force]\n"
     "         [--message TEXT | --message-file PATH | --data-file PATH]\n"
     "         [--password TEXT | --password-file PATH | --ask-password]",
     ToTranslate(R"t(
Appends one hidden block to FILE. Without a password the built-in default
password is used and the block records that none was set. A motion photo (a
picture with a short video behind it, which phones find by counting back from
the end of the file) is refused: a block there keeps gallery apps from playing
the video. --force hides anyway; strip undoes it.

Message:
  --message TEXT        the message, as UTF-8 text
  --message-file PATH   the message is the UTF-8 text in PATH, taken exactly
  --data-file PATH      the bytes of PATH are hidden exactly, without
                        conversion; "-" reads them from standard input
  Without one of these the message is the UTF-8 text on standard input, taken
  exactly (a trailing line break is part of the message; on a terminal, end it
  with Ctrl-D at the start of a line). An empty message is refused, and so is
  one longer than a block can hold (2147483636 bytes as stored), by its size
  before it is read. The message and the password cannot both come from
  standard input.

Other options:
  --force               also into a motion photo

With --ask-password the password is asked twice. To hide without a password,
give none and leave VEYLA_PASSWORD unset.
)t"),
     true,
     {kExitSuccess,
      ToTranslate(R"t(  1  usage error; an empty, too long or unstorable message or password; no
     terminal to ask for the password; not enough memory; or FILE is a motion
     photo and --force was not given
  2  FILE could not be opened, read or written (it is then unchanged, or the
     message says what it now holds), or is not a regular file (directories,
     FIFOs and devices are refused)
  6  another program's bytes may follow the torn tail of an interrupted hide;
     nothing was changed
)t")}},
    {Command::Read, "read FILE [OPTION]...",
     "read FILE [--raw]\n"
     "         [--password TEXT | --password-file PATH | --ask-password]",
     ToTranslate(R"t(
Prints the message of the last block in FILE, up to its first zero byte,
followed by a line break. A message hidden without a password is read whatever
password is given.

Output:
  --raw                 writes every decrypted byte and nothing else
)t"),
     true,
     {ToTranslate("  0  success, also the empty message of an empty block\n"),
      ToTranslate(R"t(  1  usage error; an empty or unstorable password; no terminal to ask for
     the password; not enough memory
)t"),
      kExitFile,
      ToTranslate(R"t(  3  the file holds no hidden message
  4  the message is protected by a password and none was given
  5  the hidden message is damaged or the password is wrong
)t")}},
    {Command::List, "list FILE [OPTION]...",
     "list FILE\n"
     "         [--password TEXT | --password-file PATH | --ask-password]",
     ToTranslate(R"t(
Prints every block in FILE, newest first: where it starts, its length and
whether a password is set (with a password, also each message it opens), then
where the blocks end.
)t"),
     true,
     {kExitSuccess,
      ToTranslate(R"t(  1  usage error; an empty or unstorable password; no terminal to ask for
     the password; not enough memory
)t"),
      kExitFile}},
    {Command::Repair, "repair FILE", {}, ToTranslate(R"t(
Cuts off the torn tail that a hide stopped by SIGKILL or a power cut left, so
the message before it reads again. Changes nothing unless the tail is proven to
be such a torn block.
)t"),
     false,
     {kExitSuccess, kExitUsage, kExitFile,
      ToTranslate("  6  the end of FILE is not proven to be a torn block; nothing was changed\n")}},
    {Command::Strip, "strip FILE [--all]", {}, ToTranslate(R"t(
Takes the newest hidden block off the end of FILE, so the file is byte for byte
as it was before that hide. All or nothing; only whole blocks are cut.

Options:
  --all                 every block in a row at the end of FILE, not only the
                        newest
)t"),
     false,
     {kExitSuccess, kExitUsage, kExitFile,
      ToTranslate("  3  FILE does not end in a whole block (nothing was changed)\n")}},
    {Command::Help, "help [COMMAND]", {}, ToTranslate(R"t(
Shows the usage, options and exit statuses of COMMAND, or without one the
overview of every command. "veyla-cli COMMAND --help" shows the same.
)t"),
     false, {}},
    {Command::Completion, "completion SHELL", {}, ToTranslate(R"t(
Writes the script that teaches SHELL (bash, zsh or fish) to complete veyla-cli's
commands, options and pictures. The package installs these scripts already.
)t"),
     false, {}},
};

// A linear search that compares each page's `command` through the projection; the returned
// reference points into the constexpr table and stays valid for the whole run.
const Page& PageOf(Command command) {
  return *std::ranges::find(kPages, command, &Page::command);
}

}  // namespace

// The command lines come from CommandNames, not from kPages, so their order and one-line summaries
// are set there.
std::string OverviewText() {
  std::string text = Tr(
      "Usage: veyla-cli COMMAND [OPTION]... FILE...\n"
      "\n"
      "Hides a short message inside a picture file (or any regular file) by appending\n"
      "an encrypted block to its end, and reads it back. The picture itself is left\n"
      "untouched.\n"
      "\n"
      "Commands:\n");
  // Pads each name with spaces to eight columns so that the summaries line up; "hide" (4
  // characters) gets 4 spaces.
  for (const CommandName& c : CommandNames()) {
    // Tr takes `summary.data()` as a C string, so each summary must view a whole NUL-terminated
    // literal.
    text += "  " + std::string(c.name) + std::string(8 - c.name.size(), ' ') +
            Tr(c.summary.data()) + "\n";
  }
  text += Tr(
      "\n"
      "Options:\n"
      "  -h, --help     shows this text; after a command, that command's help\n"
      "  -V, --version  shows the version\n"
      "\n"
      "Exit status: 0 success; 1 a usage error, or a message or password refused;\n"
      "2 a file could not be read or written; 3 to 6 and the details in each\n"
      "command's help.\n"
      "\n"
      "See 'veyla-cli help COMMAND' for the options and exit statuses of a command.\n");
  return text;
}

// The order is the usage line, the body, then the password options and text rules on password
// pages, then the waiting note, the heading and each exit entry. For example, read gets all of
// these with four exit entries; help gets only its usage and body.
std::string CommandHelp(Command command) {
  const Page& page = PageOf(command);
  // Every `usage` and `synopsis` omits the "veyla-cli " prefix, which this format string supplies.
  std::string text = Fill(Tr("Usage: veyla-cli {}\n"),
                          {page.synopsis.empty() ? page.usage : page.synopsis});
  // Like the summaries, `body.data()` and the snippets below reach Tr as C strings, which holds
  // because each is a whole literal.
  text += Tr(page.body.data());
  if (page.passwords) text += Tr(kPasswordOptions.data());
  if (page.passwords) text += Tr(kText.data());
  // Help and completion stop here, with no waiting note and no exit statuses.
  if (page.exits[0].empty()) return text;
  text += Tr(kWaits.data());
  text += Tr("\nExit status:\n");
  // list fills three of the four slots; its empty fourth slot adds nothing.
  for (const std::string_view exit : page.exits) {
    if (!exit.empty()) text += Tr(exit.data());
  }
  return text;
}

std::string HelpText(std::optional<Command> topic) {
  return topic ? CommandHelp(*topic) : OverviewText();
}

// Unlike the help texts, the hint has no trailing line break, so the caller decides how the
// error's output ends.
std::string UsageHint(std::optional<Command> command) {
  if (!command) {
    return Tr("usage: veyla-cli COMMAND [OPTION]... FILE...\nsee 'veyla-cli help'");
  }
  // The first placeholder takes the one-line usage even when the page has a longer synopsis; the
  // second takes the command's name from NameOf, so the hint points to that command's own help
  // page.
  return Fill(Tr("usage: veyla-cli {}\nsee 'veyla-cli help {}'"),
              {PageOf(*command).usage, NameOf(*command)});
}

// VEYLA_VERSION is joined to the neighbouring literals at compile time, so it must expand to a
// string literal. The result views a static literal, needs no copy and is not translated.
std::string_view VersionText() {
  return "veyla-cli " VEYLA_VERSION "\n";
}

}  // namespace veyla::cli
