#pragma once
// The folder that holds the program file, made the working folder at start-up so that a
// relative file name typed into the file-name box is taken relative to it.

#include <filesystem>
#include <optional>

namespace veyla::win32 {

// nullopt when the system cannot say where the program file is.
std::optional<std::filesystem::path> ProgramFolder();

// True when the working folder now is the program's folder.
bool MakeProgramFolderTheWorkingFolder();

}  // namespace veyla::win32
