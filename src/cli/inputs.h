#pragma once
// The message and password a command works with, gathered from the sources the command line
// names. Texts arrive as UTF-8 and leave in the stored encoding (GB18030).

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "cipher/frame_encryptor.h"
#include "cli/arguments.h"
#include "common/byte_string.h"
#include "common/error.h"

namespace veyla::cli {

// The bytes to hide as a stream, read while the block is written, in pieces whatever its
// size: a text source stored as GB18030, a data file exactly as it is. A data file's size, when
// it is a regular file, is its length, known before it is read; a text file or pipe is stored as
// it is read, its length known at its end; text from --message or typed on the terminal is
// gathered first, so that no lock is held while the user types. A regular file that cannot fit
// fails at once with ErrorKind::MessageTooLarge, an empty one with ErrorKind::EmptyMessage.
// Everything else that is wrong with the input fails the read part-way, and the hide with it
// (gathered text fails OpenMessage itself): a file or standard input that cannot be read, the
// error's detail naming it; text that is no UTF-8 or holds a character GB18030 would not give back
// unchanged (ErrorKind::InvalidText or ErrorKind::Unrepresentable, the detail naming the source and
// the byte); a message longer than a block can carry (ErrorKind::MessageTooLarge); a file that
// changed while it was read.
struct MessageInput {
  cipher::FrameEncryptor::DataSource read;
  std::optional<std::size_t> length;  // known before it is read: a regular file or a text
  std::string name;                   // for the words of a message
  // Makes a read that waits for a pipe give up, from any thread: for a hide that has failed
  // while its reader still waits.
  std::function<void()> abandon;
};
Result<MessageInput> OpenMessage(const Options& options);

// The password text in GB18030; empty when none was given. From the option, or else the
// environment variable VEYLA_PASSWORD. A password file loses one trailing line break ("\n" or
// "\r\n"). A source that gives the empty text (the option's value, the file, the answer on the
// terminal, the variable when set) fails with ErrorKind::Usage: it is never taken for no
// password. Text is refused as a message's is. On the terminal, `confirm` asks a second time
// and refuses a mismatch (ErrorKind::PasswordsDiffer); a terminal that cannot be asked fails
// with ErrorKind::NoTerminal.
Result<Text> TypedPassword(const Options& options, bool confirm);

}  // namespace veyla::cli
