#pragma once
// Windows error codes (GetLastError) as the platform layer's Error values.

#include <windows.h>

#include <string>

#include "common/error.h"

namespace veyla::platform::windows {

// The error of a failed step, from the system's code for it.
Error ErrorFromWindows(std::string operation, DWORD code);

// The error of the call that has just failed, from GetLastError (read before anything else
// can change it).
Error LastError(const char* operation);

}  // namespace veyla::platform::windows
