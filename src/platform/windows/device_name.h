#pragma once
// Whether a path names a device rather than a file or folder on a drive or a share, told by
// the system's path rules alone: such a name is never opened just to ask what it is (opening
// some devices has effects, and a named pipe serves that open instead of the real one).

#include <string>

namespace veyla::platform::windows {

// A device name (NUL, CON, COM1, ... in any folder, and with an extension on the versions of
// Windows that read "nul.txt" so), a named pipe, or any other path into the device namespace.
bool NamesADevice(const std::wstring& path);

}  // namespace veyla::platform::windows
