#include "platform/windows/device_name.h"

#include <windows.h>

#include <string_view>

namespace veyla::platform::windows {

namespace {

bool StartsWith(std::wstring_view text, std::wstring_view prefix) {
  return text.size() >= prefix.size() &&
         ::CompareStringOrdinal(text.data(), static_cast<int>(prefix.size()), prefix.data(),
                                static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

// The full path of a device name is in the "\\.\" namespace. "\\?\" paths are taken as they
// are, so only drive and UNC ones pass.
bool NamesADevice(const std::wstring& path) {
  const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return false;  // the open that follows reports why
  std::wstring full(needed, L'\0');
  const DWORD length = ::GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return false;
  full.resize(length);
  if (StartsWith(full, L"\\\\.\\")) return true;
  if (!StartsWith(full, L"\\\\?\\")) return false;
  const std::wstring_view rest = std::wstring_view(full).substr(4);
  const bool drive = rest.size() >= 3 && rest[1] == L':' && rest[2] == L'\\';
  return !drive && !StartsWith(rest, L"UNC\\");
}

}  // namespace veyla::platform::windows
