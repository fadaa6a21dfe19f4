#pragma once
// The first steps of choosing and of reading: open the named carrier and read its trailer.

#include <filesystem>

#include "app/commands/program_state.h"
#include "common/error.h"
#include "platform/file.h"

namespace veyla::app {

// Opens the file for reading only (a read-only carrier is still recognised and read) and puts
// its last 12 bytes, none for a shorter file, into state.readBuffer; state.readFileNumber
// records the file. The file is given back open and share-locked, for the ciphertext; a writer
// that holds the lock longer than a click waits gives ErrorKind::Busy. When it cannot be opened
// or read, readBuffer is empty, the file is closed again and the error says why.
Result<platform::File> OpenCarrier(ProgramState& state, const std::filesystem::path& path);

}  // namespace veyla::app
