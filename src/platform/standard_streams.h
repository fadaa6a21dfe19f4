#pragma once
// The process's standard input, output and error streams as byte streams, and its
// controlling terminal, for the command-line tool. Whatever they are connected to (a terminal, a
// pipe, a file) is used as it is, with one exception: a Windows console holds UTF-16 text, so bytes
// written to one are taken for UTF-8 and shown as the characters they encode, and text typed into
// one arrives as UTF-8 with "\n" line ends, as from a POSIX terminal.

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "common/byte_string.h"
#include "common/error.h"

namespace veyla::platform {

// Opens the null device on each of the three standard streams that is closed, so that no file
// the program opens later takes a standard stream's number and receives its output (an
// error message appended to a carrier). Called first by a front end. A closed standard output
// stays unwritable: WriteStandardOutput then fails (EBADF) rather than losing the output.
void EnsureStandardStreamsOpen();

// The keys that end typed input at a terminal, for a prompt: "Ctrl-D" on POSIX systems,
// "Ctrl-Z, Enter" on Windows.
std::string_view EndOfInputKeys();

// Whether standard input is a terminal (someone is typing the input).
bool StandardInputIsTerminal();
// Whether standard error is a terminal (someone watches it, so a progress line helps).
bool StandardErrorIsTerminal();

// Everything standard input holds, up to its end (on a terminal: one Ctrl-D at the start of a
// line). Reads in one pass that grows geometrically, so large inputs cost time in proportion
// to their size. More than `limit` bytes is refused with ErrorKind::FileTooLarge (operation
// "read"): a regular file by its size before anything is read, a pipe or terminal as soon as
// it gives one byte more.
Result<ByteString> ReadStandardInput(std::size_t limit = std::numeric_limits<std::size_t>::max());

// Writes every byte to standard output. A pipe there that is written large pieces is given
// the room a pipe read as a stream gets (InputStream).
Result<void> WriteStandardOutput(std::span<const std::uint8_t> bytes);
Result<void> WriteStandardOutput(std::string_view text);

// Writes every byte to standard error; a failure there has nowhere to be reported.
void WriteStandardError(std::string_view text);

// Asks a secret on the controlling terminal without showing it: writes `prompt` to the
// terminal, reads one line from it with echo switched off and returns the line without its line
// break. The terminal's settings are restored on every way out, also when an interrupt, hang-up,
// quit or termination signal arrives while waiting; such a signal is then delivered again under the
// process's own handling of it, and if the process survives it the read fails with ErrorKind::Io
// ("read terminal", EINTR). Fails when the process has no controlling terminal (operation "open
// terminal") or the line does not end before the terminal closes.
Result<std::string> ReadSecretLine(std::string_view prompt);

}  // namespace veyla::platform
