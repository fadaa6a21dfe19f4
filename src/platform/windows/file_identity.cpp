#include "platform/file_identity.h"

#include <windows.h>

#include "platform/windows/device_name.h"
#include "platform/windows/system_error.h"
#include "platform/unique_native_handle.h"

namespace veyla::platform {

// The volume's serial number and the file's index on it. The file is opened for its
// attributes only, and a folder needs FILE_FLAG_BACKUP_SEMANTICS to be opened at all; a
// device name is never opened just to be looked at.
Result<FileIdentity> IdentityOf(const std::filesystem::path& path) {
  if (path.empty()) return windows::ErrorFromWindows("stat", ERROR_FILE_NOT_FOUND);
  if (windows::NamesADevice(path.native())) return Error{ErrorKind::NotRegularFile, 0, "stat"};
  UniqueNativeHandle file(::CreateFileW(
      path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.IsOpen()) return windows::LastError("stat");
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file.Get(), &info)) return windows::LastError("stat");
  return FileIdentity{info.dwVolumeSerialNumber,
                      (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

}  // namespace veyla::platform
