#include "cli/help.h"

namespace veyla::cli {

std::string_view HelpText() {
  return R"help(Usage:
  veyla-cli check [-r [--follow] [--all-files]] [--null | --json] FILE...
  veyla-cli hide FILE [--message TEXT | --message-file PATH | --data-file PATH]
                      [--password TEXT | --password-file PATH | --ask-password] [--force]
  veyla-cli read FILE [--password TEXT | --password-file PATH | --ask-password] [--raw]
  veyla-cli list FILE [--password TEXT | --password-file PATH | --ask-password]
  veyla-cli repair FILE
  veyla-cli strip FILE [--all]
  veyla-cli --help | --version

Hides a short message inside a picture file (or any regular file) by appending an
encrypted block to its end, and reads it back. The picture itself is left untouched.

Commands:
  check   Prints one line per FILE: "FILE: message, password set",
          "FILE: message, no password", "FILE: no message" or "FILE: torn tail of
          an interrupted hide (veyla-cli repair removes it)"; ", motion photo (...)"
          follows when the picture is a motion photo, and ", but the file does not
          end as its picture does (...)" a "no message" for a JPEG whose end is not
          the picture's (a hide cut short where no record could be kept, other data). Nothing is decrypted: each
          file's trailers are read back from its end, and the picture's first segment
          headers (its first 4 KiB at least) for a motion photo's XMP, by a few
          threads at once; the lines keep the order of the FILEs.
  hide    Appends one hidden block to FILE. Without a password the built-in default
          password is used and the block records that none was set. A motion photo
          (a picture with a short video behind it, which phones find by counting
          back from the end of the file) is refused: a block there keeps gallery
          apps from playing the video. --force hides anyway; strip undoes it.
  read    Prints the message of the last block in FILE, up to its first zero byte,
          followed by a line break.
  list    Prints every block in FILE, newest first: where it starts, its length and
          whether a password is set (with a password, also each message it opens),
          then where the blocks end.
  repair  Cuts off the torn tail that a hide stopped by SIGKILL or a power cut left,
          so the message before it reads again. Changes nothing unless the tail is
          proven to be such a torn block.
  strip   Takes the newest hidden block off the end of FILE (with --all, every
          block in a row at its end), so the file is byte for byte as it was before
          those hides. All or nothing; only whole blocks are cut.

A command waits while another program is writing FILE, and says once that it waits.
check waits at most 5 seconds for a file another program holds locked, then reports
it (exit status 2) and goes on.

Folders and output (check):
  -r, --recursive       a FILE that is a folder is walked: each regular file in it and
                        its subfolders whose name ends in .jpg or .jpeg (in any case)
                        is checked, each folder's entries in order of their names;
                        links met in a folder are not followed. A FILE named outright
                        is checked whatever its name.
  --follow              with -r: links met in a folder are followed too; each folder
                        is walked once, and a link to one walked already (or being
                        walked) is said and passed by
  --all-files           with -r: every regular file, whatever its name
  --null                each file gives FILE, a NUL byte, the words, a NUL byte (for
                        xargs -0 -n 2)
  --json                one JSON object per line: {"path":FILE,"state":S,
                        "password":B,"length":N,"motionPhoto":M,"strayEnd":E}, S
                        "message", "none" or "torn"; password (true or false) and
                        length (the ciphertext length in the trailer) are null unless
                        S is "message"; E is true for the ", but the file does not
                        end..." line; a byte of FILE that is not UTF-8 is written \udcXX
  A folder that cannot be read is reported and the rest still checked. On a terminal,
  standard error shows how many files are done.

Message (hide):
  --message TEXT        the message, as UTF-8 text
  --message-file PATH   the message is the UTF-8 text in PATH, taken exactly
  --data-file PATH      the bytes of PATH are hidden exactly, without conversion;
                        "-" reads them from standard input
  Without one of these the message is the UTF-8 text on standard input, taken exactly
  (a trailing line break is part of the message; on a terminal, end it with Ctrl-D at
  the start of a line). An empty message is refused, and so is one longer than a
  block can hold (2147483636 bytes as stored), by its size before it is read.

Password (hide, read, list):
  --password TEXT       the password, as UTF-8 text
  --password-file PATH  the password is the UTF-8 text in PATH, without one trailing
                        line break ("\n" or "\r\n"), so a file written by echo works;
                        PATH may be a pipe, such as <(pass show veyla)
  --ask-password        asks on the terminal without showing what is typed
                        (twice when hiding)
  Without one of these the environment variable VEYLA_PASSWORD is used when set.
  A password option, or VEYLA_PASSWORD when set, that gives the empty text is refused,
  and a password file that cannot be read is an error, whatever the block needs: to
  hide without a password, give none and leave VEYLA_PASSWORD unset.
  "--password-file -" reads standard input, which then cannot also give the message.
  A message hidden without a password is read whatever password is given.

Text:
  Text is stored and used as GB18030, as the window stores it. Text that is not valid
  UTF-8, or holds a character GB18030 cannot give back unchanged (such as U+E78D), is
  refused with the place where it is; nothing is hidden.

Output (read):
  --raw                 writes every decrypted byte and nothing else

Other options:
  --force               hide: also into a motion photo
  --all                 strip: every block, not only the newest

Exit status:
  0  success (read: also the empty message of an empty block)
  1  usage error; an empty, too long or unstorable message or password; no
     terminal to ask for the password; not enough memory; or hide: FILE is a
     motion photo and --force was not given
  2  a file could not be opened, read or written (it is then unchanged, or the
     message says what it now holds), or standard output could not be written;
     FILE must be a regular file: directories, FIFOs and devices are refused;
     check: any FILE or folder could not be opened or read, or stayed locked by
     another program, though the others were checked (files with and without a
     message alike give 0)
  3  read: the file holds no hidden message; strip: FILE does not end in a
     whole block (nothing was changed)
  4  read: the message is protected by a password and none was given
  5  read: the hidden message is damaged or the password is wrong
  6  repair: the end of FILE is not proven to be a torn block; hide: another
     program's bytes may follow the torn tail of an interrupted hide; nothing was
     changed
)help";
}

std::string_view VersionText() {
  return "veyla-cli " VEYLA_VERSION "\n";
}

}  // namespace veyla::cli
