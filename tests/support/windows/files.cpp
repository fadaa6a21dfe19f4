/*
 * Tests whether opening for writing is refused on a file marked read-only in the given folder,
 * then clears the mark and deletes the probe file.
 */
#include <windows.h>

#include "support/whole_files.h"
#include "support/windows_files.h"

namespace veyla::testing {

bool ReadOnlyFilesAreRefusedForWriting(const std::filesystem::path& folder) {
  const std::filesystem::path probe = folder / L"read-only probe";
  WriteFileBytes(probe, Bytes("probe"));
  ::SetFileAttributesW(probe.c_str(), FILE_ATTRIBUTE_READONLY);
  // OPEN_EXISTING with write access asks only whether writing would be allowed; a handle that does
  // open is closed at once.
  const HANDLE opened =
      ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  const bool refused = opened == INVALID_HANDLE_VALUE;
  if (!refused) ::CloseHandle(opened);
  ::SetFileAttributesW(probe.c_str(), FILE_ATTRIBUTE_NORMAL);
  ::DeleteFileW(probe.c_str());
  return refused;
}

}  // namespace veyla::testing
