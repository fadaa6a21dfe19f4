#include "app/win32/program_folder.h"

#include <windows.h>

#include <string>

namespace veyla::win32 {

std::optional<std::filesystem::path> ProgramFolder() {
  // The name may be longer than MAX_PATH; grow the buffer until it fits.
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) {
      return std::nullopt;
    }
    if (length < name.size()) {
      name.resize(length);
      return std::filesystem::path(name).parent_path();
    }
    name.resize(name.size() * 2);
  }
}

bool MakeProgramFolderTheWorkingFolder() {
  const std::optional<std::filesystem::path> folder = ProgramFolder();
  return folder && SetCurrentDirectoryW(folder->c_str()) != 0;
}

}  // namespace veyla::win32
