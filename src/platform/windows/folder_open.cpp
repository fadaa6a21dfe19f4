#include "platform/folder.h"

#include <windows.h>

#include <utility>

#include "platform/windows/device_name.h"
#include "platform/windows/system_error.h"
#include "platform/unique_native_handle.h"

namespace veyla::platform {

Result<Folder> Folder::Open(const std::filesystem::path& path) {
  const char* operation = "open folder";
  if (path.empty()) return windows::ErrorFromWindows(operation, ERROR_PATH_NOT_FOUND);
  if (windows::NamesADevice(path.native())) {
    return windows::ErrorFromWindows(operation, ERROR_DIRECTORY);
  }
  // Others may still change, rename and remove what the folder holds while it is open; the
  // handle only keeps the folder itself from going away.
  UniqueNativeHandle folder(
      ::CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!folder.IsOpen()) return windows::LastError(operation);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(folder.Get(), &info)) return windows::LastError(operation);
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return windows::ErrorFromWindows(operation, ERROR_DIRECTORY);
  }
  return Folder(std::move(folder), path);
}

}  // namespace veyla::platform
