#pragma once
// The first steps of choosing and of reading: open the named carrier and read its trailer.

#include <filesystem>

#include "app/commands/program_state.h"
#include "common/error.h"
#include "platform/file.h"

namespace veyla::app {

// A carrier opened for choosing or reading.
struct ChosenCarrier {
  platform::File file;    // open for reading, share-locked until it closes
  bool tornTail = false;  // it ends in the torn tail of an interrupted hide
};

// Opens the file for reading only (a read-only carrier is still recognised and read) and puts
// its last 12 bytes, none for a shorter file, into state.readBuffer; state.readFileNumber
// records the file. The file is given back open and share-locked, for the ciphertext, with
// whether it ends in a torn tail (which no trailer of its own ends: it must not be taken for
// an ordinary picture); a writer that holds the lock longer than a click waits gives
// ErrorKind::Busy. When it cannot be opened
// or read, readBuffer is empty, the file is closed again and the error says why.
Result<ChosenCarrier> OpenCarrier(ProgramState& state, const std::filesystem::path& path);

}  // namespace veyla::app
