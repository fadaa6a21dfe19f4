#pragma once
// The first steps of choosing and of reading: open the named carrier and examine it.

#include <filesystem>

#include "app/commands/carrier_reading.h"
#include "app/commands/program_state.h"
#include "common/error.h"

namespace veyla::app {

struct ChosenPicture {
  ReadCarrier carrier;     // share-locked until it closes, for the ciphertext
  CarrierFinding finding;  // without the look for a motion photo: only a hide refuses one
};

// Opens the file as every reader does, waiting for another program's lock only as long as a
// click may (ErrorKind::Busy after that), examines it, and puts its last 12 bytes, none for a
// shorter file, into state.readBuffer; state.readFileNumber records the file. When it cannot
// be opened or read, readBuffer is empty, the file is closed again and the error says why.
Result<ChosenPicture> OpenChosen(ProgramState& state, const std::filesystem::path& path);

}  // namespace veyla::app
